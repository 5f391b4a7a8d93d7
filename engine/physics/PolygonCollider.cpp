/*
 * Places up to eight authored points in the body's space and builds their Box2D hull, or returns
 * null when they span no area.
 */
#include "engine/physics/PolygonCollider.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_polygon_shape.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Box2D's hull needs three points that span an area.
bool SpansArea(const b2Vec2* v, int count) {
    // The cross product is twice the triangle's area: perpendicular sides of 0.02 and 0.01 give
    // 2e-4 and pass. With under three points no triple exists, so the answer is false.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            for (int k = j + 1; k < count; ++k)
                if (std::abs(b2Cross(v[j] - v[i], v[k] - v[i])) > 1e-4f) return true;
    return false;
}

}  // namespace

const b2Shape* PolygonCollider::BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const {
    if (points.size() > b2_maxPolygonVertices)
        Log::Warning("PolygonCollider on " + sceneObject().name + " has more than 8 points: the first 8 are used");
    b2Vec2 vertices[b2_maxPolygonVertices];
    int count = static_cast<int>(std::min<size_t>(points.size(), b2_maxPolygonVertices));
    for (int i = 0; i < count; ++i) vertices[i] = Place(toBody, scale, points[i]);
    if (!SpansArea(vertices, count)) {
        Log::Warning("PolygonCollider on " + sceneObject().name + " has no area: left out of the simulation");
        return nullptr;
    }
    // The returned pointer refers into room, so it holds only until room is reused or gone.
    room.polygon.Set(vertices, count);  // the hull of the points
    return &room.polygon;
}

}  // namespace engine
