#pragma once
// Fills the input state at the start of every frame: SDL's events (when SDL's event loop
// runs: a window, or a headless run of the app), then the events of a script that are due.
// Also turns a window close into Engine::Quit() and saves the preferences when the app is
// sent to the background.
#include <map>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/core/EngineSystem.h"
#include "engine/render/Input.h"
#include "engine/render/InputScript.h"

namespace engine {

class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;
    void SetScript(InputScript newScript) { script = std::move(newScript); }
    bool ScriptFinished() const { return !script || script->Finished(); }
    // Every pointer and key event from now on, SDL's and the script's, goes to the recorder.
    void SetRecorder(InputRecorder* newRecorder) { recorder = newRecorder; }
    const InputState& State() const { return state; }
    InputState& State() { return state; }

    // One SDL event, as the frame's poll hands it over.
    void HandleEvent(const SDL_Event& event);

private:
    static int WatchBackground(void* self, SDL_Event* event);
    void HandleMouse(const SDL_Event& event);
    void HandleTouch(const SDL_Event& event);
    void HandleController(const SDL_Event& event);
    void Apply(const InputEvent& event);
    void Record(const InputEvent& event);

    InputState state;
    std::optional<InputScript> script;
    InputRecorder* recorder = nullptr;
    std::map<SDL_FingerID, int> touches;  // SDL's finger -> our finger id
    std::vector<SDL_GameController*> controllers;
    glm::vec2 stick{0};
};

}  // namespace engine
