/*
 * Runs a level that is won by clearing it of enemies: creation collects the enemies in the scene,
 * each reported death shrinks that list, and an empty list marks a win and goes through EndGame,
 * which records progress. The overrides call their GameController version first.
 */
#include "game/core/KillerGC.h"

#include "engine/core/Engine.h"
#include "game/combat/EnemyController.h"
#include "game/ui/GameCanvas.h"

void KillerGC::OnCreate() {
    GameController::OnCreate();
    killerInstance = this;
    enemies.clear();
    for (EnemyController* enemy : engine::FindObjectsOfType<EnemyController>()) enemies.push_back(enemy);
}

void KillerGC::EndGame() {
    GameController::EndGame();
    WriteProgress("killerLevelProgress_", "Killer_0");
}

void KillerGC::GotoMenu() {
    GameController::GotoMenu();
    engine::Engine::Current().LoadScene("main_menu");
}

void KillerGC::NextLevel() {
    GameController::NextLevel();
    LoadNextLevel("Killer", "KillerLevel_");
}

void KillerGC::HandleEnemyDeath(EnemyController* enemy) {
    // Empty references go out together with the dead enemy, so they don't count as survivors.
    std::erase_if(enemies, [&](const engine::Ref<EnemyController>& e) { return !e || e.get() == enemy; });
    GameCanvas* hud = GameCanvas::instance.get();
    if (!enemies.empty()) {
        if (hud) hud->SetLeftEnemiesCount(static_cast<int32_t>(enemies.size()));
        return;
    }
    if (hud && hud->enemiesLeftGroup) hud->enemiesLeftGroup->SetActive(false);
    gameResult = GameResult::win;
    gameState = GameState::ended;
    EndGame();
}
