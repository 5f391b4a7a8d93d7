/*
 * Hands a trigger entry by the player's layers to the game controller as reaching the finish;
 * without a controller the entry has no effect.
 */
#include "game/level_objects/Finish.h"

#include "engine/physics/Collider.h"
#include "game/core/GameController.h"

void Finish::OnStart() {
    // Killer levels never have a live finish.
    if (GameController::instance && GameController::instance->GetGameType() == GameType::killer)
        sceneObject().SetActive(false);
}

void Finish::OnTriggerEnter(engine::Collider& other) {
    if (!playerMask.Contains(other.sceneObject().layer)) return;
    if (GameController::instance) GameController::instance->ReachFinish();
}
