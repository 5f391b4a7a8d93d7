#pragma once
// The solid colliders of the static world (objects without a body) in one box, gathered once
// for an effect that traces many short paths there (a burst of particles landing on the ground).
// Reads only colliders already in the simulation and changes nothing in it: what an effect sees
// can never change how the game plays.
#include <array>
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"

class b2Fixture;

namespace engine {

struct SurfaceHit {
    float fraction = 0;  // along the segment cast, 0..1
    glm::vec2 point{0};
    glm::vec2 normal{0};  // out of the surface
};

class StaticSurfaces {
public:
    // More than a level puts in one place; further ones are not seen.
    static constexpr int capacity = 32;

    // Those of the running world's static solid colliders on the mask whose bounds meet the box
    // (none without a running world).
    void Gather(glm::vec2 min, glm::vec2 max, LayerMask mask);
    bool Empty() const { return count == 0; }
    int Count() const { return count; }

    // The nearest surface the segment from a to b enters from outside.
    std::optional<SurfaceHit> Cast(glm::vec2 a, glm::vec2 b) const;
    // The point, or, when it lies inside one of these, the point moved out through that
    // collider's nearest face to `skin` beyond it.
    glm::vec2 Outside(glm::vec2 point, float skin) const;

private:
    std::array<b2Fixture*, capacity> fixtures{};
    int count = 0;
};

}  // namespace engine
