#pragma once
// A contact report as one of the two touching colliders sees it.
#include <array>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0};
    glm::vec3 normal{0};  // points from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

struct Collision {
    Ref<Collider> thisCollider;
    Ref<Collider> collider;     // the other collider
    Ref<SceneObject> gameObject; // the other collider's object
    Ref<Rigidbody> rigidbody;   // the other collider's body, null when it is static
    // Copied when the contact is recorded, so they stay readable after the other object is gone.
    std::string otherTag;
    int otherLayer = 0;
    // The touching points (none once the contact has ended).
    std::span<const ContactPoint> contacts() const { return {points.data(), static_cast<size_t>(pointCount)}; }
    std::array<ContactPoint, 2> points{};
    int pointCount = 0;
    // Velocity of the other collider relative to this one at the contact, at first touch for a
    // begin report (a ball falling at 5 m/s onto the ground sees (0, 5)); current for stay and end.
    glm::vec3 relativeVelocity{0};
    // Impulse this collider received in the last step: normal impulses summed over the points.
    glm::vec3 impulse{0};
};

}  // namespace engine
