/*
 * Turns the authored size into a Box2D polygon placed and turned in the body's space.
 */
#include "engine/physics/BoxCollider.h"

#include <box2d/b2_polygon_shape.h>

#include "engine/core/Log.h"

namespace engine {

const b2Shape* BoxCollider::BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const {
    // SetAsBox takes half extents: size (2, -1) at scale (3, 1) gives (3, 0.5).
    glm::vec2 half = 0.5f * glm::abs(size) * scale;
    // Written as a negation so that NaN is refused too.
    if (!(half.x > 0 && half.y > 0)) {
        Log::Warning("BoxCollider on " + sceneObject().name + " has no area: left out of the simulation");
        return nullptr;
    }
    b2PolygonShape& shape = room.polygon;
    b2Vec2 centre = Place(toBody, scale, {0, 0});
    shape.SetAsBox(half.x, half.y, centre, toBody.q.GetAngle());
    return &shape;
}

}  // namespace engine
