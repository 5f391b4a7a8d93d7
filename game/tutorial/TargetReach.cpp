/*
 * Filters trigger contacts by layer and passes this zone's id to the tutorial manager.
 */
#include "game/tutorial/TargetReach.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/tutorial/TutorialManager.h"

void TargetReach::OnTriggerEnter(engine::Collider& other) {
    if (collisionMask.Contains(other.sceneObject().layer)) SendReach();
}

void TargetReach::SendReach() {
    // Without a running tutorial the contact is dropped.
    if (TutorialManager::instance) TutorialManager::instance->SendTargetReach(id);
}
