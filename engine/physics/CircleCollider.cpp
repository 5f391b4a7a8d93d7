/*
 * Builds a Box2D circle in the body's space from the radius and the object's scale.
 */
#include "engine/physics/CircleCollider.h"

#include <algorithm>

#include <box2d/b2_circle_shape.h>

#include "engine/core/Log.h"

namespace engine {

const b2Shape* CircleCollider::BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const {
    // A circle can not stretch, so the larger axis counts: radius 0.5 at scale (2, 3) gives 1.5.
    float r = radius * std::max(scale.x, scale.y);
    if (!(r > 0)) {
        Log::Warning("CircleCollider on " + sceneObject().name + " has no radius: left out of the simulation");
        return nullptr;
    }
    b2CircleShape& shape = room.circle;
    shape.m_p = Place(toBody, scale, {0, 0});
    shape.m_radius = r;
    return &shape;
}

}  // namespace engine
