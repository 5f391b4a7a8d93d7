#include "game/ui/KeyEventHandler.h"

#include "engine/core/Engine.h"
#include "engine/render/Input.h"
#include "game/ui/GameCanvas.h"

KeyEventHandler* KeyEventHandler::instance() {
    if (_instance) return _instance.get();
    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject* object = engine.CreateObject("KeyEventsHandler");
    engine.KeepAcrossScenes(object);
    return object->AddComponent<KeyEventHandler>();
}

void KeyEventHandler::OnCreate() {
    _instance = this;
    sceneObject().runsWhilePaused = true;  // a service of the interface
}

void KeyEventHandler::OnUpdate() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    // With nothing open during a level, the back key is the HUD's pause button.
    if (!currentCloseHandler && GameCanvas::instance) GameCanvas::instance->BackKeyWithNothingOpen();
    else FireCloseEvent();
}

void KeyEventHandler::FireCloseEvent() {
    // Cleared before the call, so a panel the closing one opens may register itself.
    ICloseEventHandler* handler = currentCloseHandler.get();
    currentCloseHandler = nullptr;
    if (handler) handler->CloseEvent();
}
