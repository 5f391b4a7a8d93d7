#include "game/level_objects/RampSpeedup.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void RampSpeedup::OnTriggerEnter(engine::Collider& other) {
    if (interactionType != TriggerInteractionType::stay) Push(other);
}

void RampSpeedup::OnTriggerStay(engine::Collider& other) {
    if (interactionType != TriggerInteractionType::enter) Push(other);
}

void RampSpeedup::Push(engine::Collider& other) const {
    // Only a body on the collider's own object: a limb's shape on a child is not pushed.
    auto* body = other.sceneObject().GetComponent<engine::Rigidbody>();
    if (!body || !collisionMask.Contains(other.sceneObject().layer)) return;
    float radians = glm::radians(direction);
    body->AddForce(glm::vec3(std::cos(radians), std::sin(radians), 0) * speedForce, engine::ForceMode::force);
}
