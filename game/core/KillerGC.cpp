#include "game/core/KillerGC.h"

#include "engine/core/Engine.h"

void KillerGC::OnCreate() {
    GameController::OnCreate();
    killerInstance = this;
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
    std::erase_if(enemies, [&](const engine::Ref<EnemyController>& e) { return !e || e.get() == enemy; });
    if (!enemies.empty()) return;
    gameResult = GameResult::win;
    gameState = GameState::ended;
    EndGame();
}
