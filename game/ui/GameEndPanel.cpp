/*
 * Shows the result held by the GameController and, on a win, pays the reward. Initialize is meant
 * to run once per finished level, since each call on a win adds the reward to the balance again.
 * The button actions only forward to the controller and do nothing when there is none.
 */
#include "game/ui/GameEndPanel.h"

#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/core/GameController.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/ui/GameCanvas.h"

void GameEndPanel::Initialize(int32_t reward, bool firstPass) {
    GameController* controller = GameController::instance.get();
    if (!controller) return;
    if (controller->gameResult == GameResult::win) {
        if (winGroup) winGroup->SetActive(true);
        if (firstPassLabel) firstPassLabel->SetActive(firstPass);
        if (rewardText) rewardText->text = "+ " + std::to_string(reward) + "$";
        SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
        // The starting money stands in when no balance is stored yet, so a first win of 50 passes
        // startingMoney + 50.
        Economy::money(engine::Preferences::GetInt("money", Economy::startingMoney) + reward);
        if (controller->GetGameType() == GameType::parkour && NAnalytics::inst)
            NAnalytics::inst->OnCoinsEarn(reward, engine::Preferences::GetString("currentLevel", "Parkour_0"));
        // Comes after the payment, so that the refresh can pick up the new balance.
        if (GameCanvas::instance) GameCanvas::instance->UpdateMoneyText();
        if (!controller->CanGoNextLevel() && nextLevelWinButton) nextLevelWinButton->SetActive(false);
    } else if (controller->gameResult == GameResult::fail) {
        if (looseGroup) looseGroup->SetActive(true);
    }
}

void GameEndPanel::NextLevel() {
    if (GameController::instance) GameController::instance->NextLevel();
}

void GameEndPanel::Menu() {
    if (GameController::instance) GameController::instance->GotoMenu();
}

void GameEndPanel::RestartLevel() {
    if (GameController::instance) GameController::instance->RestartLevelNoReset();
}
