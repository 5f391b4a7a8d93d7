#pragma once
// The end-of-level menu: picks the panel of the level's mode, initialises it and fades in.
// The back key leaves it as its menu button does: the level is over and paid for.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/IUIFadable.h"
#include "game/ui/KillerGameEndMenu.h"
#include "game/ui/ParkourGameEndMenu.h"

class GameEndMenu : public engine::Component, public IUIFadable, public ICloseEventHandler {
public:
    engine::Ref<ParkourGameEndMenu> parkourGameMenu;
    engine::Ref<KillerGameEndMenu> killerGameMenu;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;

    void Initialize(int32_t reward, bool firstPass);
    void FadeAlpha(bool inOrOut) override;
    void CloseEvent() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("parkourGameMenu", &GameEndMenu::parkourGameMenu)
            .Add("killerGameMenu", &GameEndMenu::killerGameMenu)
            .Add("fadeExceptions", &GameEndMenu::fadeExceptions);
    }

private:
    engine::Ref<GameEndPanel> shownPanel;
};
