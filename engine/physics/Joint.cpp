#include "engine/physics/Joint.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "engine/core/Engine.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Joint::OnEnable() {
    world = PhysicsWorld::Get();
    if (world) PhysicsWorld::Add(world->joints, this);
    // An authored joint rests in the pose it is enabled in, even if its bodies are moved
    // before the first step (a ragdoll snapped onto an animation when it wakes).
    if (!hasRest && connectedBody) CaptureRest(connectedBody->transform().Angle(), &connectedBody->transform());
}

void Joint::CaptureRest(float connectedAngleDegrees, const Transform* connected) {
    if (autoConfigureConnectedAnchor) {
        glm::vec3 at = transform().TransformPoint(anchor);
        connectedAnchor = connected ? connected->InverseTransformPoint(at) : at;
    }
    restAngle = glm::radians(transform().Angle() - connectedAngleDegrees);
    hasRest = true;
}

void Joint::OnDisable() {
    DestroyJoint();
    if (world) PhysicsWorld::Remove(world->joints, this);
}

void Joint::OnDestroy() { OnDisable(); }

Rigidbody* Joint::OwnBody() const { return sceneObject().GetComponent<Rigidbody>(); }

b2World& Joint::SimulationWorld() const { return world->World(); }

bool Joint::ConnectionChanged() const {
    if (!made) return false;
    // While the simulation's joint exists, the body it was made with is alive (destroying or
    // disabling a body removes its joints): the same handle is the same connection, found
    // without reading whether either lives.
    if (joint && connectedBody.SameTarget(madeWith))
        return anchor != madeAnchor || connectedAnchor != madeConnectedAnchor;
    if (madeToWorld != !connectedBody || madeWith.get() != connectedBody.get()) return true;
    return anchor != madeAnchor || connectedAnchor != madeConnectedAnchor;
}

void Joint::PrepareStep(float dt) {
    if (broken) return;
    if (ConnectionChanged()) {
        DestroyJoint();
        // A body it was connected to is gone: the joint stays out until connected anew.
        if (!madeToWorld && !madeWith && !connectedBody) return;
        if (madeWith.get() != connectedBody.get() || madeToWorld != !connectedBody) hasRest = false;
    }
    if (!joint) MakeJoint();
    if (joint) Configure(dt);
}

void Joint::PrefetchState() const {
    // The largest of Box2D's joints the engine makes is far under this; a hint may overreach.
    if (joint) Prefetch(joint, reinterpret_cast<const char*>(joint) + 256);
}

void Joint::MakeJoint() {
    Rigidbody* own = OwnBody();
    Rigidbody* other = connectedBody.get();
    if (!own || !own->body || (other && !other->body)) return;
    b2Body* otherBody = other ? other->body : world->GroundBody();
    if (!hasRest) CaptureRest(glm::degrees(otherBody->GetAngle()), other ? &other->transform() : nullptr);
    glm::vec2 ownScale(transform().LossyScale());
    b2Vec2 ownLocal = ToB2(glm::vec2(anchor) * ownScale);
    b2Vec2 otherLocal = ToB2(connectedAnchor);
    if (other) otherLocal = ToB2(glm::vec2(connectedAnchor) * glm::vec2(other->transform().LossyScale()));
    joint = CreateJoint(otherBody, own->body, otherLocal, ownLocal);
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    made = true;
    madeWith = other;
    madeToWorld = !other;
    madeAnchor = anchor;
    madeConnectedAnchor = connectedAnchor;
}

void Joint::DestroyJoint() {
    if (!joint || !world) return;
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
    world->World().DestroyJoint(joint);
    joint = nullptr;
}

glm::vec3 Joint::currentForce() const {
    float invDt = 1 / Time::FixedDeltaTime();
    return joint ? ToVec3(joint->GetReactionForce(invDt)) : glm::vec3(0);
}

float Joint::currentTorque() const {
    float invDt = 1 / Time::FixedDeltaTime();
    return joint ? joint->GetReactionTorque(invDt) : 0.0f;
}

bool Joint::Breakable() const { return joint && !broken && (std::isfinite(breakForce) || std::isfinite(breakTorque)); }

bool Joint::Overloaded(float invDt) const {
    if (!Breakable()) return false;
    if (std::isfinite(breakForce) && joint->GetReactionForce(invDt).Length() > breakForce) return true;
    return std::isfinite(breakTorque) && std::abs(joint->GetReactionTorque(invDt)) > breakTorque;
}

void Joint::Break() {
    float force = joint ? joint->GetReactionForce(1 / Time::FixedDeltaTime()).Length() : 0.0f;
    DestroyJoint();
    broken = true;
    Ref<Joint> self(this);
    SceneObject& object = sceneObject();
    for (size_t i = 0; self && i < object.Components().size(); ++i)
        if (auto* handler = dynamic_cast<JointBreakHandler*>(object.Components()[i].get())) handler->OnJointBreak(force);
    if (self) Engine::Current().Destroy(this);
}

}  // namespace engine
