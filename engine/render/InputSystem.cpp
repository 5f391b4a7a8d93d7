/*
 * Gathers a frame's input from SDL and an optional script into one InputState, and copies pointer
 * and key events to a recorder when one is set. BeginFrame clears the old edges, drains SDL's
 * queue through HandleEvent, then applies the script's due events on top. The handlers turn SDL
 * events into InputEvents in output pixels and send them through Apply, which changes the state
 * and records in one step. The gamepad stick bypasses that path and is written straight to the
 * state.
 */
#include "engine/render/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/io/Preferences.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Smaller deflections count as rest, so a stick that does not settle exactly at its centre gives
// no movement.
constexpr float kStickDeadZone = 0.2f;

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_s: return Key::S;
        case SDLK_w: return Key::W;
        case SDLK_r: return Key::R;
        case SDLK_KP_7: return Key::Keypad7;
        case SDLK_KP_8: return Key::Keypad8;
        case SDLK_KP_9: return Key::Keypad9;
        case SDLK_F3: return Key::F3;
        default: return std::nullopt;
    }
}

// Window points to output pixels (they differ on high-DPI screens).
glm::vec2 ToPixels(Uint32 windowId, int x, int y) {
    // Stays 1 when the window is unknown or has no size, which also avoids dividing by zero. A
    // window 800 points wide with 1600 output pixels turns x = 100 into 200.
    glm::vec2 scale(1);
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) scale = ScreenSize() / glm::vec2(w, h);
    }
    return glm::vec2(x, y) * scale;
}

float StickValue(Sint16 raw) {
    // The lowest Sint16, -32768, would come out slightly below -1 without the clamp. A raw 6000 is
    // about 0.18 and becomes 0; 8000 stays about 0.24.
    float value = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    return std::abs(value) < kStickDeadZone ? 0 : value;
}

// Frame and seconds stay unset: a live event applies at once, and Record supplies the frame.
InputEvent PointerEvent(InputEvent::Type type, int finger, glm::vec2 position) {
    InputEvent event;
    event.type = type;
    event.finger = finger;
    event.position = position;
    return event;
}

InputEvent KeyEvent(bool down, Key key) {
    InputEvent event;
    event.type = down ? InputEvent::Type::keyDown : InputEvent::Type::keyUp;
    event.key = key;
    return event;
}

}  // namespace

// The watch keeps a raw pointer to this object; the destructor must remove it with the same
// callback and pointer.
InputSystem::InputSystem() { SDL_AddEventWatch(&InputSystem::WatchBackground, this); }

InputSystem::~InputSystem() {
    SDL_DelEventWatch(&InputSystem::WatchBackground, this);
    for (SDL_GameController* controller : controllers) SDL_GameControllerClose(controller);
}

// Runs as the event is raised: on a phone the app may be frozen before the next poll.
int InputSystem::WatchBackground(void*, SDL_Event* event) {
    if (event->type == SDL_APP_WILLENTERBACKGROUND) Preferences::Save();
    // SDL ignores a watch's result, so the event is still queued.
    return 0;
}

void InputSystem::BeginFrame() {
    // Must precede the poll, or it would wipe the edges of this very frame.
    state.NewFrame();
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event);
    }
    // The script has already applied an event when the callback sees it, so the callback only
    // records; going through Apply would apply it twice.
    if (script)
        script->Apply(static_cast<long>(Time::FrameCount()), Time::UnscaledTime(), ScreenSize(), state,
                      [this](const InputEvent& event) { Record(event); });
}

void InputSystem::Record(const InputEvent& event) {
    // The same frame count decides when a script event is due, so a replayed event lands on the
    // frame it was recorded in.
    if (recorder) recorder->Add(static_cast<long>(Time::FrameCount()), event, ScreenSize());
}

void InputSystem::Apply(const InputEvent& event) {
    ApplyEvent(event, state);
    Record(event);
}

void InputSystem::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (Engine* engine = Engine::CurrentOrNull()) engine->Quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats are dropped, so holding a key down gives a single press.
            if (auto key = KeyOf(event.key.keysym.sym); key && !event.key.repeat)
                Apply(KeyEvent(event.type == SDL_KEYDOWN, *key));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: HandleMouse(event); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleTouch(event); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION: HandleController(event); break;
        default: break;
    }
}

void InputSystem::HandleMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;  // the touch itself is handled
        Apply(PointerEvent(InputEvent::Type::pointerMove, 0,
                           ToPixels(event.motion.windowID, event.motion.x, event.motion.y)));
        return;
    }
    const SDL_MouseButtonEvent& button = event.button;
    // SDL also reports touches as mouse events; without this check a tap would press twice.
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return;
    glm::vec2 position = ToPixels(button.windowID, button.x, button.y);
    Apply(PointerEvent(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::pointerDown : InputEvent::Type::pointerUp,
                       0, position));
}

void InputSystem::HandleTouch(const SDL_Event& event) {
    const SDL_TouchFingerEvent& touch = event.tfinger;
    // SDL gives touch positions in 0..1, so ToPixels is not needed.
    glm::vec2 position = glm::vec2(touch.x, touch.y) * ScreenSize();
    auto known = touches.find(touch.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A finger already known keeps its id; a new one gets 2 when 0 and 1 are in use.
        int finger = known != touches.end() ? known->second : state.FreeFinger();
        touches[touch.fingerId] = finger;
        Apply(PointerEvent(InputEvent::Type::pointerDown, finger, position));
    } else if (known != touches.end()) {
        if (event.type == SDL_FINGERMOTION) {
            Apply(PointerEvent(InputEvent::Type::pointerMove, known->second, position));
        } else {
            Apply(PointerEvent(InputEvent::Type::pointerUp, known->second, position));
            // Erased last, because this invalidates the iterator read above.
            touches.erase(known);
        }
    }
}

void InputSystem::HandleController(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // For an added device "which" is a device index, for a removed one the instance id
        // compared below.
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
            controllers.push_back(controller);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        std::erase_if(controllers, [&](SDL_GameController* c) {
            bool gone = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == event.cdevice.which;
            if (gone) SDL_GameControllerClose(c);
            return gone;
        });
        // Without this the last held direction could outlive the device.
        stick = glm::vec2(0);
        state.SetStick(stick);
    } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // The axes arrive as separate events, so the member keeps the other one meanwhile.
        stick.x = StickValue(event.caxis.value);
        state.SetStick(stick);
    } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stick.y = -StickValue(event.caxis.value);  // SDL's y points down, the axis up
        state.SetStick(stick);
    }
}

}  // namespace engine
