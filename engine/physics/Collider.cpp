/*
 * Carries a collider in and out of the Box2D world. Enabling only queues it; Attach later finds
 * its Rigidbody or makes a static body, has the subclass build the shape, and creates the fixture.
 * Before a step, PrepareStep passes on a changed trigger flag and moves a static body after its
 * transform. Detach undoes the attachment, and ForgetFixture clears the pointers and the layer
 * count that go with it.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "engine/core/Layers.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// The narrowest width of a shape: across a circle, or a polygon's thinnest direction.
float Thickness(const b2Shape& shape) {
    if (shape.GetType() == b2Shape::e_circle) return 2 * shape.m_radius;
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    float thinnest = INFINITY;
    // The width is measured along each edge normal as the spread of the projected vertices, and
    // the smallest wins: a 2 by 1 box gives 1. The rounded skin then adds its radius on both
    // sides.
    for (int i = 0; i < polygon.m_count; ++i) {
        float lo = INFINITY, hi = -INFINITY;
        for (int k = 0; k < polygon.m_count; ++k) {
            float d = b2Dot(polygon.m_normals[i], polygon.m_vertices[k]);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        thinnest = std::min(thinnest, hi - lo);
    }
    return thinnest + 2 * polygon.m_radius;
}

}  // namespace

void Collider::OnEnable() {
    world = PhysicsWorld::Get();
    shapeFailed = false;
    if (!world) return;
    PhysicsWorld::Add(world->colliders, this);
    world->MarkPending(this);
}

void Collider::OnDisable() {
    Detach();
    if (!world) return;
    PhysicsWorld::Remove(world->colliders, this);
    // A collider disabled before it was attached must leave the waiting list, or the list would
    // keep a pointer to it.
    if (pending) std::erase(world->pending, this);
    pending = false;
}

void Collider::SetCollisionGroup(int16_t group) {
    collisionGroup = group;
    // Without a fixture the group is just remembered; Attach puts it into the filter.
    if (!fixture) return;
    b2Filter filter = fixture->GetFilterData();
    filter.groupIndex = group;
    fixture->SetFilterData(filter);
}

void Collider::OnDestroy() { OnDisable(); }

Rigidbody* Collider::FindRigidbody() const {
    for (SceneObject* o = &sceneObject(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->removed) return rb;
    return nullptr;
}

b2Vec2 Collider::Place(const b2Transform& toBody, glm::vec2 scale, glm::vec2 local) const {
    // The offset is scaled along with the point: offset (1, 0) at scale (2, 2) puts the local
    // origin at (2, 0) before toBody applies.
    glm::vec2 p = (local + offset) * scale;
    return b2Mul(toBody, b2Vec2(p.x, p.y));
}

void Collider::Attach() {
    // Makes repeated calls harmless: an attached collider, or one whose shape failed since it was
    // enabled, is left as it is.
    if (fixture || shapeFailed || !world || !IsActiveAndEnabled()) return;
    Rigidbody* rb = FindRigidbody();
    if (rb && !rb->body) return;  // joins its body when that enters the simulation
    glm::vec2 position(transform().Position());
    float angle = transform().Angle();
    b2Body* body = nullptr;
    b2Transform toBody;
    if (rb) {
        body = rb->body;
        glm::vec2 origin(rb->transform().Position());
        float bodyAngle = rb->transform().Angle();
        // toBody is the collider's pose relative to the Rigidbody's transform. With the body at
        // (2, 0) turned 90 degrees and the collider at (2, 3), the difference (0, 3) turns back to
        // (3, 0).
        b2Rot inverse(-bodyAngle * radiansPerDegree);
        toBody.Set(b2Mul(inverse, ToB2(position - origin)), (angle - bodyAngle) * radiansPerDegree);
    } else {
        b2BodyDef def;
        def.position = ToB2(position);
        def.angle = angle * radiansPerDegree;
        staticBody = world->World().CreateBody(&def);
        staticPosition = position;
        staticAngle = angle;
        body = staticBody;
        toBody.SetIdentity();
    }
    glm::vec2 scale = glm::abs(glm::vec2(transform().LossyScale()));
    ShapeRoom room;
    const b2Shape* shape = BuildShape(toBody, scale, room);
    if (!shape) {
        // The static body was created before the shape was known, so it has to go again when there
        // is no shape.
        if (staticBody) world->World().DestroyBody(staticBody);
        staticBody = nullptr;
        shapeFailed = true;  // said once; enabling the collider again tries anew
        return;
    }
    int layer = std::clamp(sceneObject().layer, 0, Layers::count - 1);
    b2FixtureDef def;
    def.shape = shape;
    def.friction = friction;
    def.restitution = bounciness;
    def.density = 1;
    def.isSensor = isTrigger;
    appliedTrigger = isTrigger;
    // One bit per layer: layer 3 gives 0x0008.
    def.filter.categoryBits = static_cast<uint16_t>(1u << layer);
    def.filter.maskBits = Layers::CollisionMask(layer);
    def.filter.groupIndex = collisionGroup;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture = body->CreateFixture(&def);
    // Kept because the object's layer may change later; ForgetFixture must lower the same counter
    // that is raised here.
    fixtureLayer = layer;
    world->fixturesOnLayer[layer]++;
    thickness = Thickness(*shape);
    if (rb) {
        attachedTo = rb;
        rb->colliders.push_back(this);
        // Box2D recomputes a body's mass when a fixture with density is added, so this comes after
        // CreateFixture.
        rb->ApplyMass();
        rb->UpdateThickness();
    }
}

void Collider::Detach() {
    if (!world) return;
    if (fixture && attachedTo && attachedTo->body) {
        Rigidbody* rb = attachedTo;
        rb->body->DestroyFixture(fixture);  // ends its contacts
        std::erase(rb->colliders, this);
        rb->ApplyMass();
        rb->UpdateThickness();
    }
    // Destroying the body destroys its fixture too, so a static collider needs no DestroyFixture.
    if (staticBody) world->World().DestroyBody(staticBody);
    staticBody = nullptr;
    ForgetFixture();
}

void Collider::ForgetFixture() {
    if (fixture && world) world->fixturesOnLayer[fixtureLayer]--;
    fixture = nullptr;
    attachedTo = nullptr;
}

void Collider::PrefetchState() const {
    if (staticBody) sceneObject().PrefetchPose();
}

void Collider::PrepareStep() {
    // Nothing else sets the fixture's flag: an unchanged one needs no look at the fixture.
    if (fixture && StoreIfChanged(appliedTrigger, isTrigger)) fixture->SetSensor(isTrigger);
    if (staticBody) FollowTransform();
}

void Collider::FollowTransform() {
    glm::vec2 position(transform().Position());
    float angle = transform().Angle();
    // An exact comparison is enough: an unmoved transform yields the same numbers, and the static
    // body is then left untouched.
    if (position == staticPosition && angle == staticAngle) return;
    staticBody->SetTransform(ToB2(position), angle * radiansPerDegree);
    staticPosition = position;
    staticAngle = angle;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& worldPoint) const { return Physics::ClosestPoint(worldPoint, *this); }

}  // namespace engine
