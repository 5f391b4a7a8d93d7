#pragma once
// Queries of the running world. Masks are layer masks (bit n = layer n) tested against the layer
// each collider entered the simulation with, as collisions are; triggers are found too. Results
// are in no particular order.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

class Physics {
public:
    static std::vector<Collider*> OverlapCircle(const glm::vec2& center, float radius,
                                                LayerMask mask = LayerMask::All());
    // Every collider within radius of the segment from a to b.
    static std::vector<Collider*> OverlapCapsule(const glm::vec2& a, const glm::vec2& b, float radius,
                                                 LayerMask mask = LayerMask::All());
    // The nearest solid (non-trigger) collider along the ray within maxDistance.
    static std::optional<RaycastHit> Raycast(const glm::vec2& origin, const glm::vec2& direction,
                                             float maxDistance, LayerMask mask = LayerMask::All());
    // The point of a collider nearest to a world point (the point itself when inside).
    static glm::vec3 ClosestPoint(const glm::vec3& point, const Collider& collider);
    // Puts every collider under root (inactive ones too) in a new collision group: they
    // never collide with each other, only with the rest of the world (a ragdoll's limbs).
    static void IgnoreCollisionsWithin(SceneObject& root);
};

}  // namespace engine
