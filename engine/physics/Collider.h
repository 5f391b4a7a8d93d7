#pragma once
// Base of the shapes. A collider belongs to the nearest Rigidbody on its object or above it;
// without one it is static, at its transform. A trigger reports overlaps instead of colliding.
// An enabled collider enters the simulation at the next step (or query), so fields set right
// after AddComponent count; its shape is built then: change its size by disabling and enabling
// it. The trigger flag may change at any time (it is read before every step). Its layer is
// the object's layer when it enters.
#include <cstdint>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_math.h>
#include <box2d/b2_polygon_shape.h>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0;
    glm::vec2 offset{0};  // in the collider object's local space

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("isTrigger", &Collider::isTrigger).Add("friction", &Collider::friction);
        f.Add("bounciness", &Collider::bounciness).Add("offset", &Collider::offset);
    }

    // Colliders of one negative group never collide with each other (0: no group).
    void SetCollisionGroup(int16_t group);
    int16_t CollisionGroup() const { return collisionGroup; }

    // The body this collider belongs to; null when static.
    Rigidbody* attachedRigidbody() const { return attachedTo; }
    bool InSimulation() const { return fixture != nullptr; }
    // The point of this collider closest to a world point (the point itself when inside).
    glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Room for the shape a collider builds while its fixture is made (Box2D copies it): a
    // collider entering the simulation costs no allocation.
    struct ShapeRoom {
        b2CircleShape circle;
        b2PolygonShape polygon;
    };
    // A point of the object's local space (offset applied, then scaled) in the body's space.
    b2Vec2 Place(const b2Transform& toBody, glm::vec2 scale, glm::vec2 local) const;
    // The shape in the body's space: toBody places the collider object's local space (with the
    // offset applied) in the body; scale is the object's world scale. Built in `room`; null
    // (after a log line) when the authored shape can not be built.
    virtual const b2Shape* BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class Physics;

    void Attach();
    void Detach();
    void ForgetFixture();
    Rigidbody* FindRigidbody() const;
    void PrepareStep();
    // Starts loading what PrepareStep reads beyond the collider (a static one's transform).
    void PrefetchState() const;
    void FollowTransform();

    b2Fixture* fixture = nullptr;
    b2Body* staticBody = nullptr;  // owned when the collider has no Rigidbody
    Rigidbody* attachedTo = nullptr;
    PhysicsWorld* world = nullptr;
    size_t worldIndex = SIZE_MAX;
    bool pending = false;  // in the world's list of colliders to attach
    int16_t collisionGroup = 0;
    int fixtureLayer = 0;  // the layer the fixture was made on
    float thickness = 0;  // smallest extent of the shape
    bool shapeFailed = false;
    bool appliedTrigger = false;  // the fixture's sensor flag, as last set
    // Pose of the static body last placed, to follow a static collider's moved transform.
    glm::vec2 staticPosition{0};
    float staticAngle = 0;
};

}  // namespace engine
