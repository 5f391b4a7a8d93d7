#pragma once
// Base of the joints: a joint on an object with a Rigidbody ties that body to the connected
// body, or to the world when there is none. The simulation's joint is made before the first
// step in which both bodies are simulated, and made again after either body was out of the
// simulation (keeping the anchors and rest angle found the first time). The rest pose is the
// one the joint is enabled in when its connected body is set then (authored joints), else the
// one it is first made in. Changing the
// connected body makes a new joint. Above its break force or torque a joint breaks: it leaves
// the simulation, JointBreakHandler components on its object hear of it, and the component is
// destroyed at the end of the frame.
#include <limits>

#include <box2d/b2_math.h>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

class b2Joint;
class b2Body;
class b2World;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Components that want to hear that a joint on their object broke.
class JointBreakHandler {
public:
    virtual ~JointBreakHandler() = default;
    virtual void OnJointBreak(float breakForce) = 0;
};

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // null: the world
    glm::vec3 anchor{0};           // in this object's local space
    glm::vec3 connectedAnchor{0};  // in the connected body's local space, or world without one
    bool autoConfigureConnectedAnchor = true;  // connectedAnchor := where anchor is, when made
    float breakForce = std::numeric_limits<float>::infinity();   // N
    float breakTorque = std::numeric_limits<float>::infinity();  // N·m
    bool enableCollision = false;  // whether the two bodies collide with each other

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("connectedBody", &Joint::connectedBody).Add("anchor", &Joint::anchor);
        f.Add("connectedAnchor", &Joint::connectedAnchor);
        f.Add("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
        f.Add("breakForce", &Joint::breakForce).Add("breakTorque", &Joint::breakTorque);
        f.Add("enableCollision", &Joint::enableCollision);
    }

    bool InSimulation() const { return joint != nullptr; }
    bool Broken() const { return broken; }
    // Reaction of the last step on this body (N, N·m); zero while not simulated.
    glm::vec3 currentForce() const;
    float currentTorque() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Makes the Box2D joint between the two bodies; anchors are in their body spaces.
    virtual b2Joint* CreateJoint(b2Body* connected, b2Body* own, const b2Vec2& connectedLocal,
                                 const b2Vec2& ownLocal) = 0;
    // Brings the simulation's joint up to the authored fields (before every step).
    virtual void Configure(float dt) = 0;
    Rigidbody* OwnBody() const;
    b2World& SimulationWorld() const;

    b2Joint* joint = nullptr;
    void CaptureRest(float connectedAngleDegrees, const Transform* connected);
    float restAngle = 0;    // radians, connected-to-own angle of the rest pose
    bool hasRest = false;

private:
    friend class PhysicsWorld;

    void PrepareStep(float dt);
    bool ConnectionChanged() const;
    void MakeJoint();
    void DestroyJoint();
    void ForgetJoint() { joint = nullptr; }
    // Whether it is simulated with a finite break force or torque.
    bool Breakable() const;
    bool Overloaded(float invDt) const;
    // Starts loading the simulated joint that PrepareStep reads.
    void PrefetchState() const;
    void Break();

    PhysicsWorld* world = nullptr;
    // What the joint was made with, to notice a new connection or new anchors.
    Ref<Rigidbody> madeWith;
    bool madeToWorld = false;
    bool made = false;
    glm::vec3 madeAnchor{0}, madeConnectedAnchor{0};
    bool broken = false;
    size_t worldIndex = SIZE_MAX;
};

}  // namespace engine
