/*
 * Answers overlap, ray and nearest-point questions against the Box2D world. The overlap and ray
 * queries share one path: refuse bad input, attach colliders still waiting for a fixture, leave
 * early if no fixture is on a wanted layer, then let a Box2D callback gather results. Fixtures
 * lead back to their colliders through the user data pointer.
 */
#include "engine/physics/Physics.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

Collider* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

// A fixture's category is the bit of the layer its collider entered the simulation with (see
// Collider): testing it spares loading the collider and its object for every fixture a query
// meets, most of which the mask turns away.
bool InMask(const b2Fixture* fixture, LayerMask mask) { return (fixture->GetFilterData().categoryBits & mask.value) != 0; }

// Distance from a fixture to a point or segment (1 or 2 vertices), with the nearest point
// of the fixture; 0 when they overlap.
float DistanceTo(b2Fixture* fixture, const b2Vec2* vertices, int count, b2Vec2* nearest = nullptr) {
    b2DistanceInput input;
    // Child 0 is the whole of a circle or polygon shape.
    input.proxyA.Set(fixture->GetShape(), 0);
    input.proxyB.Set(vertices, count, 0);
    input.transformA = fixture->GetBody()->GetTransform();
    input.transformB.SetIdentity();
    // Counts the shapes' own radii, so a circle is measured from its rim rather than its centre.
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    if (nearest) *nearest = output.pointA;
    return output.distance;
}

class OverlapQuery : public b2QueryCallback {
public:
    OverlapQuery(const b2Vec2* vertices, int count, float radius, LayerMask mask)
        : vertices(vertices), count(count), radius(radius), mask(mask) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (!InMask(fixture, mask)) return true;
        Collider* c = ColliderOf(fixture);
        // The tree query matches bounding boxes, so the exact distance decides here; touching at
        // exactly the radius counts.
        if (c && DistanceTo(fixture, vertices, count) <= radius) found.push_back(c);
        return true;
    }
    std::vector<Collider*> found;

private:
    const b2Vec2* vertices;
    int count;
    float radius;
    LayerMask mask;
};

class RayQuery : public b2RayCastCallback {
public:
    explicit RayQuery(LayerMask mask) : mask(mask) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // A return of -1 tells Box2D to ignore this fixture and leave the ray's length as it is.
        if (fixture->IsSensor() || !InMask(fixture, mask)) return -1;  // look past it
        Collider* c = ColliderOf(fixture);
        if (!c) return -1;
        // The last field holds a fraction of the ray for now; Raycast turns it into a distance.
        hit = RaycastHit{c, ToVec3(point), ToVec3(normal), fraction};
        return fraction;  // only nearer hits from now on
    }
    std::optional<RaycastHit> hit;

private:
    LayerMask mask;
};

std::vector<Collider*> Overlap(const b2Vec2* vertices, int count, float radius, LayerMask mask) {
    PhysicsWorld* world = PhysicsWorld::Get();
    // Written as a negation so that a NaN radius is refused along with negative ones.
    if (!world || !(radius >= 0)) return {};
    // Without this, a collider enabled since the last step would have no fixture to find.
    world->AttachPending();
    if (!world->AnyColliderOn(mask.value)) return {};
    b2AABB box;
    // With one vertex both ends are the same point. A segment from (0, 0) to (3, -1) with radius
    // 0.5 gives the box (-0.5, -1.5) to (3.5, 0.5).
    box.lowerBound = b2Min(vertices[0], vertices[count - 1]) - b2Vec2(radius, radius);
    box.upperBound = b2Max(vertices[0], vertices[count - 1]) + b2Vec2(radius, radius);
    OverlapQuery query(vertices, count, radius, mask);
    world->World().QueryAABB(&query, box);
    return std::move(query.found);
}

}  // namespace

std::vector<Collider*> Physics::OverlapCircle(const glm::vec2& center, float radius, LayerMask mask) {
    b2Vec2 point = ToB2(center);
    return Overlap(&point, 1, radius, mask);
}

std::vector<Collider*> Physics::OverlapCapsule(const glm::vec2& a, const glm::vec2& b, float radius, LayerMask mask) {
    b2Vec2 segment[2] = {ToB2(a), ToB2(b)};
    // A segment of no length is passed as a single point.
    return Overlap(segment, a == b ? 1 : 2, radius, mask);
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec2& origin, const glm::vec2& direction, float maxDistance,
                                           LayerMask mask) {
    PhysicsWorld* world = PhysicsWorld::Get();
    float length = glm::length(direction);
    if (!world || !(length > 0) || !(maxDistance > 0)) return std::nullopt;
    world->AttachPending();
    if (!world->AnyColliderOn(mask.value)) return std::nullopt;
    b2Vec2 from = ToB2(origin);
    // The direction is normalised, so its length has no effect on the reach.
    b2Vec2 to = ToB2(origin + direction / length * maxDistance);
    RayQuery query(mask);
    world->World().RayCast(&query, from, to);
    // A fraction of 0.25 on a ray of 8 becomes a distance of 2.
    if (query.hit) query.hit->distance *= maxDistance;
    return query.hit;
}

void Physics::IgnoreCollisionsWithin(SceneObject& root) {
    PhysicsWorld* world = PhysicsWorld::Get();
    if (!world) return;
    // The group is negative, and Box2D keeps fixtures sharing a negative group from colliding,
    // whatever their layers.
    int16_t group = world->NewCollisionGroup();
    for (Collider* c : root.GetComponentsInChildren<Collider>(true)) c->SetCollisionGroup(group);
}

glm::vec3 Physics::ClosestPoint(const glm::vec3& point, const Collider& collider) {
    // Without a fixture there is no shape to measure, so the point comes back unchanged.
    if (!collider.fixture) return point;
    b2Vec2 p = ToB2(point);
    b2Vec2 nearest;
    if (DistanceTo(collider.fixture, &p, 1, &nearest) <= 0) return point;  // inside
    // Box2D knows no depth, so the result keeps the z of the point asked about.
    return ToVec3(nearest, point.z);
}

}  // namespace engine
