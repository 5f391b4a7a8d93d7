/*
 * Turns key and pointer events into state that can be polled: what is down, and what went down or
 * up since the last NewFrame. NewFrame must run before a frame's events are fed in, since it
 * clears those marks. The static Input calls read the state of the running engine's InputSystem.
 */
#include "engine/render/Input.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/InputSystem.h"

namespace engine {
namespace {

// Two names may share a key. KeyName returns the first match, so "Escape" has to stay ahead of
// "Back".
constexpr std::array<std::pair<std::string_view, Key>, 17> kKeyNames{{
    {"Escape", Key::Escape}, {"Back", Key::Escape}, {"Return", Key::Return}, {"Space", Key::Space},
    {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
    {"A", Key::A}, {"D", Key::D}, {"S", Key::S}, {"W", Key::W}, {"R", Key::R},
    {"Keypad7", Key::Keypad7}, {"Keypad8", Key::Keypad8}, {"Keypad9", Key::Keypad9}, {"F3", Key::F3},
}};

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (auto& [keyName, key] : kKeyNames)
        if (keyName == name) return key;
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    for (auto& [keyName, named] : kKeyNames)
        if (named == key) return keyName;
    return "";
}

void InputState::NewFrame() {
    for (KeyState& key : keys) key.wentDown = key.wentUp = false;
    // A lifted pointer stays listed until here, so its release can be seen for one frame before it
    // goes.
    std::erase_if(pointers, [](const Pointer& p) { return p.wentUp; });
    for (Pointer& p : pointers) p.wentDown = false;
}

void InputState::KeyDown(Key key) {
    KeyState& state = keys[Index(key)];
    if (state.held) return;  // keyboard repeat
    state.held = true;
    state.wentDown = true;
}

void InputState::KeyUp(Key key) {
    KeyState& state = keys[Index(key)];
    // A release without a press leaves no mark. A press and release between two NewFrame calls
    // leaves both marks set and the key not held.
    if (!state.held) return;
    state.held = false;
    state.wentUp = true;
}

void InputState::PointerDown(int finger, glm::vec2 position) {
    lastPosition = position;
    // A second press of a finger already down changes only the last position. If the finger was
    // lifted this frame, the new press replaces its entry, and the release mark goes with it.
    if (Pointer* p = FindMutable(finger); p && !p->wentUp) return;
    std::erase_if(pointers, [finger](const Pointer& p) { return p.finger == finger; });
    pointers.push_back({finger, position, true, false});
}

void InputState::PointerMove(int finger, glm::vec2 position) {
    lastPosition = position;
    // A lifted pointer keeps the position of its release.
    if (Pointer* p = FindMutable(finger); p && !p->wentUp) p->position = position;
}

void InputState::PointerUp(int finger, glm::vec2 position) {
    Pointer* p = FindMutable(finger);
    if (!p || p->wentUp) return;
    lastPosition = position;
    p->position = position;
    p->wentUp = true;
}

// The lowest number not in the list: with 0 and 2 taken it is 1. A finger lifted this frame still
// counts as taken.
int InputState::FreeFinger() const {
    int finger = 0;
    while (Find(finger)) ++finger;
    return finger;
}

float InputState::AxisRaw(std::string_view name) const {
    bool positive, negative;
    float fromStick;
    if (name == "Horizontal") {
        positive = Held(Key::Right) || Held(Key::D);
        negative = Held(Key::Left) || Held(Key::A);
        fromStick = stick.x;
    } else if (name == "Vertical") {
        positive = Held(Key::Up) || Held(Key::W);
        negative = Held(Key::Down) || Held(Key::S);
        fromStick = stick.y;
    } else {
        static std::set<std::string, std::less<>> warned;
        // The set remembers names already reported, so polling an unknown axis every frame logs it
        // once.
        if (warned.insert(std::string(name)).second) Log::Warning("Unknown input axis " + std::string(name));
        return 0;
    }
    // Keys override the stick: Right held with the stick at -0.4 gives 1. Opposite keys cancel to
    // 0, and the stick is ignored then too.
    if (positive || negative) return float(positive) - float(negative);
    return std::clamp(fromStick, -1.0f, 1.0f);
}

const Pointer* InputState::Find(int finger) const {
    auto it = std::find_if(pointers.begin(), pointers.end(), [finger](const Pointer& p) { return p.finger == finger; });
    // This points into the vector, so a later PointerDown or NewFrame can invalidate it.
    return it == pointers.end() ? nullptr : &*it;
}

Pointer* InputState::FindMutable(int finger) { return const_cast<Pointer*>(Find(finger)); }

const InputState& Input::State() {
    // Static because a reference is returned: without an engine or InputSystem, callers still get
    // a valid state with no input.
    static const InputState empty;
    Engine* engine = Engine::CurrentOrNull();
    InputSystem* system = engine ? engine->GetSystem<InputSystem>() : nullptr;
    return system ? system->State() : empty;
}

bool Input::GetKey(Key key) { return State().Held(key); }
bool Input::GetKeyDown(Key key) { return State().WentDown(key); }
bool Input::GetKeyUp(Key key) { return State().WentUp(key); }
float Input::GetAxisRaw(std::string_view name) { return State().AxisRaw(name); }
bool Input::GetPointer(int finger) {
    const Pointer* p = State().Find(finger);
    // False from the moment of release, although the pointer is still in Pointers() for the rest
    // of that frame.
    return p && !p->wentUp;
}
bool Input::GetPointerDown(int finger) {
    const Pointer* p = State().Find(finger);
    // A tap that begins and ends within one frame is reported both here and by GetPointerUp, but
    // not by GetPointer.
    return p && p->wentDown;
}
bool Input::GetPointerUp(int finger) {
    const Pointer* p = State().Find(finger);
    return p && p->wentUp;
}
const std::vector<Pointer>& Input::Pointers() { return State().Pointers(); }
glm::vec2 Input::PointerPosition() { return State().PointerPosition(); }

}  // namespace engine
