/*
 * Adds the parkour part after each shared controller step: the progress record, the menu scene or
 * the next level.
 */
#include "game/core/ParkourGC.h"

#include "engine/core/Engine.h"

void ParkourGC::EndGame() {
    GameController::EndGame();
    WriteProgress("parkourLevelProgress_", "Parkour_0");
}

void ParkourGC::GotoMenu() {
    GameController::GotoMenu();
    engine::Engine::Current().LoadScene("main_menu");
}

void ParkourGC::NextLevel() {
    GameController::NextLevel();
    LoadNextLevel("Parkour", "ParkourLevel_");
}
