#pragma once
// What the player is pressing this frame: keys (held, went down, went up), the axes
// "Horizontal" and "Vertical", and pointers (the mouse is finger 0; each touch keeps its own
// finger id while it lasts). Positions are output pixels from the top-left corner, y down,
// the same as the camera's screen points. The Escape key is also the Android back button.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class Key { Escape, Return, Space, Left, Right, Up, Down, A, D, S, W, R, Keypad7, Keypad8, Keypad9, F3, Count };

// "Escape", "Keypad7"... ("Back" is Escape); nullopt for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
// The name KeyFromName reads back ("Escape" for Escape).
std::string_view KeyName(Key key);

struct Pointer {
    int finger = 0;
    glm::vec2 position{0};
    bool wentDown = false;  // this frame
    bool wentUp = false;    // this frame; the pointer is gone next frame
};

// The state the input system fills; tests and scripts can drive it directly.
class InputState {
public:
    // Forgets this frame's edges and the pointers that went up.
    void NewFrame();

    void KeyDown(Key key);
    void KeyUp(Key key);
    void PointerDown(int finger, glm::vec2 position);
    void PointerMove(int finger, glm::vec2 position);
    void PointerUp(int finger, glm::vec2 position);
    void SetStick(glm::vec2 value) { stick = value; }
    // The smallest finger id not in use (touches take ids as they come).
    int FreeFinger() const;

    bool Held(Key key) const { return keys[Index(key)].held; }
    bool WentDown(Key key) const { return keys[Index(key)].wentDown; }
    bool WentUp(Key key) const { return keys[Index(key)].wentUp; }
    // Keyboard -1, 0 or 1 (both directions held: 0); the stick when no key is held.
    float AxisRaw(std::string_view name) const;

    const std::vector<Pointer>& Pointers() const { return pointers; }
    const Pointer* Find(int finger) const;
    // Where the mouse or the last moved finger is, pressed or not.
    glm::vec2 PointerPosition() const { return lastPosition; }

private:
    struct KeyState {
        bool held = false, wentDown = false, wentUp = false;
    };
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    Pointer* FindMutable(int finger);

    std::array<KeyState, static_cast<size_t>(Key::Count)> keys{};
    std::vector<Pointer> pointers;
    glm::vec2 stick{0};
    glm::vec2 lastPosition{0};
};

// The running engine's input (an empty state when it has no input system).
class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static float GetAxisRaw(std::string_view name);
    // Finger 0 is the mouse's left button.
    static bool GetPointer(int finger = 0);
    static bool GetPointerDown(int finger = 0);
    static bool GetPointerUp(int finger = 0);
    static const std::vector<Pointer>& Pointers();
    static glm::vec2 PointerPosition();

private:
    static const InputState& State();
};

}  // namespace engine
