/*
 * Passes contacts from the player's layers to the linked spring, which ignores repeats while it
 * runs.
 */
#include "game/level_objects/RessortPlatform.h"

#include "engine/physics/Collision.h"
#include "game/level_objects/Ressort.h"

void RessortPlatform::OnCollisionBegin(const engine::Collision& collision) {
    if (!ressortRoot || !playerMask.Contains(collision.otherLayer)) return;
    ressortRoot->ActivateSpring();
}
