#pragma once
// The back key (Escape, the Android back button): closes the one panel that last registered
// itself as closable, once; with nothing registered during a level it opens the pause menu.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/ICloseEventHandler.h"

class KeyEventHandler : public engine::Component {
public:
    // The handler; created on a persistent object "KeyEventsHandler" when there is none.
    static KeyEventHandler* instance();

    engine::Ref<ICloseEventHandler> currentCloseHandler;

    void SetCloseEventHandler(ICloseEventHandler* handler) { currentCloseHandler = handler; }
    // Closes the registered panel, as the back key does.
    void FireCloseEvent();

    void OnCreate() override;
    void OnUpdate() override;

private:
    static inline engine::Ref<KeyEventHandler> _instance;
};
