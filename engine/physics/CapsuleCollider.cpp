#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_common.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/Log.h"

namespace engine {

const b2Shape* CapsuleCollider::BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const {
    bool alongY = direction == CapsuleDirection::y;
    float across = alongY ? scale.x : scale.y;
    float along = alongY ? scale.y : scale.x;
    float r = radius * across;
    float halfSegment = 0.5f * height * along - r;  // centre of the segment to a cap's centre
    if (!(r > 0)) {
        Log::Warning("CapsuleCollider on " + sceneObject().name + " has no radius: left out of the simulation");
        return nullptr;
    }
    b2Vec2 centre = Place(toBody, scale, {0, 0});
    if (halfSegment <= b2_linearSlop) {
        b2CircleShape& circle = room.circle;
        circle.m_p = centre;
        circle.m_radius = r;
        return &circle;
    }
    // A thin box whose rounded skin is the capsule's radius: one shape, exact round ends.
    float core = std::min(r, b2_linearSlop);
    b2PolygonShape& shape = room.polygon;
    if (alongY) shape.SetAsBox(core, halfSegment, centre, toBody.q.GetAngle());
    else shape.SetAsBox(halfSegment, core, centre, toBody.q.GetAngle());
    shape.m_radius = r - core;
    return &shape;
}

}  // namespace engine
