/*
 * Turns the level's game type into one of two panels, lets that panel show the result and then
 * fades the whole menu in. The chosen panel is remembered, because the back key is answered by
 * that panel's Menu action.
 */
#include "game/ui/GameEndMenu.h"

#include "game/core/GameController.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

void GameEndMenu::Initialize(int32_t reward, bool firstPass) {
    GameType type = GameController::instance ? GameController::instance->GetGameType() : GameType::none;
    GameEndPanel* panel = nullptr;
    if (type == GameType::parkour) panel = parkourGameMenu.get();
    else if (type == GameType::killer) panel = killerGameMenu.get();
    if (panel) {
        panel->sceneObject().SetActive(true);
        panel->Initialize(reward, firstPass);
    }
    // Assigned even when null, so a mode without a panel leaves CloseEvent with nothing to call.
    shownPanel = panel;
    KeyEventHandler::instance()->SetCloseEventHandler(this);
    FadeAlpha(true);
}

void GameEndMenu::CloseEvent() {
    if (shownPanel) shownPanel->Menu();
}

void GameEndMenu::FadeAlpha(bool inOrOut) {
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, 0.1f, fadeExceptions);
}
