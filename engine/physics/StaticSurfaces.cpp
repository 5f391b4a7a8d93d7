/*
 * Gathers static, non-sensor fixtures in a box through one Box2D query, then answers segment casts
 * and push-outs against that list without querying the world again. Gather must come first, and
 * Cast and Outside dereference the fixtures it kept, so those colliders must still exist when they
 * are called.
 */
#include "engine/physics/StaticSurfaces.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

class Gatherer : public b2QueryCallback {
public:
    Gatherer(LayerMask mask, std::array<b2Fixture*, StaticSurfaces::capacity>& out, int& count)
        : mask(mask), out(out), count(count) {}
    bool ReportFixture(b2Fixture* fixture) override {
        // The fixture's category is the bit of its collider's layer (see Collider).
        bool onMask = (fixture->GetFilterData().categoryBits & mask.value) != 0;
        if (onMask && !fixture->IsSensor() && fixture->GetBody()->GetType() == b2_staticBody)
            out[static_cast<size_t>(count++)] = fixture;
        // Returning false ends the query. Gather starts `count` at 0, so stopping at capacity
        // keeps the index above within the array.
        return count < StaticSurfaces::capacity;
    }

private:
    LayerMask mask;
    std::array<b2Fixture*, StaticSurfaces::capacity>& out;
    int& count;
};

// A point inside the fixture moved out through its nearest face; the point when not inside.
b2Vec2 PushOut(const b2Fixture& fixture, b2Vec2 point, float skin) {
    if (!fixture.TestPoint(point)) return point;
    const b2Transform& xf = fixture.GetBody()->GetTransform();
    const b2Shape* shape = fixture.GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        b2Vec2 center = b2Mul(xf, circle->m_p);
        b2Vec2 away = point - center;
        float length = away.Length();
        // At the very centre there is no direction to leave by, so the point goes straight up.
        away = length > b2_epsilon ? (1 / length) * away : b2Vec2(0, 1);
        return center + (circle->m_radius + skin) * away;
    }
    if (shape->GetType() != b2Shape::e_polygon) return point;  // edges and chains have no inside
    const auto* polygon = static_cast<const b2PolygonShape*>(shape);
    b2Vec2 local = b2MulT(xf, point);
    int nearest = 0;
    // Inside a convex polygon every face distance is negative, and the largest belongs to the
    // nearest face. In a box from -1 to 1, the point (0.7, 0) gives -0.3 for the right face and -1
    // or less for the others, so it moves right by 0.3 plus the polygon's radius and the skin.
    float separation = -b2_maxFloat;
    for (int i = 0; i < polygon->m_count; ++i) {
        float s = b2Dot(polygon->m_normals[i], local - polygon->m_vertices[i]);
        if (s > separation) {
            separation = s;
            nearest = i;
        }
    }
    local += (polygon->m_radius - separation + skin) * polygon->m_normals[nearest];
    return b2Mul(xf, local);
}

}  // namespace

void StaticSurfaces::Gather(glm::vec2 min, glm::vec2 max, LayerMask mask) {
    // Reset before the early return, so a call without a world or with an empty mask leaves no
    // fixtures from the last one.
    count = 0;
    PhysicsWorld* world = PhysicsWorld::Get();
    if (!world || mask.value == 0) return;
    b2AABB box;
    box.lowerBound = ToB2(min);
    box.upperBound = ToB2(max);
    Gatherer gatherer(mask, fixtures, count);
    world->World().QueryAABB(&gatherer, box);
}

std::optional<SurfaceHit> StaticSurfaces::Cast(glm::vec2 a, glm::vec2 b) const {
    b2RayCastInput input;
    input.p1 = ToB2(a);
    input.p2 = ToB2(b);
    input.maxFraction = 1;
    std::optional<SurfaceHit> nearest;
    for (int i = 0; i < count; ++i) {
        b2Fixture* fixture = fixtures[static_cast<size_t>(i)];
        for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2RayCastOutput output;
            if (!fixture->RayCast(&output, input, child)) continue;
            // After a hit at 0.6, a surface at 0.8 is rejected and one at 0.3 replaces it. The end
            // points stay the same, so each fraction still refers to the whole segment from a to
            // b.
            input.maxFraction = output.fraction;  // only nearer ones from now on
            nearest = SurfaceHit{output.fraction, a + (b - a) * output.fraction, ToVec2(output.normal)};
        }
    }
    return nearest;
}

// Each push starts from the result of the one before. A push out of the second fixture into the
// first is therefore met only on the second pass.
glm::vec2 StaticSurfaces::Outside(glm::vec2 point, float skin) const {
    b2Vec2 p = ToB2(point);
    // Out of one collider may be into a neighbour (two boxes meeting): a second pass for that.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i) p = PushOut(*fixtures[static_cast<size_t>(i)], p, skin);
    return ToVec2(p);
}

}  // namespace engine
