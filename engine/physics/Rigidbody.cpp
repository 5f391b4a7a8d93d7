#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float teleportDistance = 1e-4f;  // m: closer than this, the transform is where we left it
constexpr float teleportAngle = 1e-3f;     // degrees

// The signed difference a - b in degrees, in (-180, 180].
float DeltaAngle(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Whether the transform may have moved since it last agreed with the slot's pose: with no
// write to it or above a body since, its world version is as it was.
bool MayHaveMoved(const Transform& transform, const BodySlot& slot) {
    return transform.Writes() != slot.syncedWrites || Transform::BodyAncestorWrites() != slot.syncedAncestorWrites;
}

// The transform agrees with the slot's synced pose at this world version.
void Agree(BodySlot& slot, const Transform& transform, uint64_t version) {
    slot.syncedVersion = version;
    slot.syncedWrites = transform.Writes();
    slot.syncedAncestorWrites = Transform::BodyAncestorWrites();
}

}  // namespace

void Rigidbody::OnEnable() {
    CreateBody();
    ReattachColliders();
}

void Rigidbody::OnDisable() { DestroyBody(); }

void Rigidbody::OnDestroy() {
    removed = true;  // the colliders below fall back to a body higher up, or become static
    DestroyBody();
}

void Rigidbody::CreateBody() {
    if (body) return;
    world = PhysicsWorld::Get();
    if (!world) return;
    DropStalePending();
    glm::vec2 p(transform().Position());
    float angle = transform().Angle();
    b2BodyDef def;
    def.type = isKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = ToB2(p);
    def.angle = angle * radiansPerDegree;
    def.linearDamping = drag;
    def.angularDamping = angularDrag;
    def.gravityScale = useGravity ? 1.0f : 0.0f;
    def.bullet = continuous;
    body = world->World().CreateBody(&def);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    appliedKinematic = isKinematic;
    appliedDrag = drag;
    appliedAngularDrag = angularDrag;
    appliedGravity = useGravity;
    appliedBullet = continuous;
    ApplyMass();
    transform().MarkSimulated();
    BodySlot& slot = world->AddBody(this);
    slot.syncedPosition = slot.previousPosition = slot.currentPosition = p;
    slot.syncedAngle = slot.previousAngle = slot.currentAngle = angle;
    Agree(slot, transform(), transform().WorldVersion());
    slot.maxAngularVelocity = maxAngularVelocity;
}

BodySlot& Rigidbody::Slot() const { return world->bodies[worldIndex]; }

void Rigidbody::DestroyBody() {
    if (!body) return;
    b2Body* doomed = body;
    body = nullptr;
    pendingSince = world->Stats().steps;  // what is pending now was added since the last step
    world->World().DestroyBody(doomed);  // ends its contacts, removes its joints
    for (Collider* c : colliders) {
        c->ForgetFixture();
        world->MarkPending(c);  // to a body higher up, or static, at the next step
    }
    colliders.clear();
    world->RemoveBody(this);
    transform().renderPose.reset();
}

void Rigidbody::ReattachColliders() {
    if (!body) return;
    sceneObject().ForEachInChildren<Collider>([this](Collider* c) {
        // A collider that was static or on a body higher up joins this one at the next step.
        if (c->FindRigidbody() == this && c->fixture && c->attachedTo != this) {
            c->Detach();
            world->MarkPending(c);
        }
    });
}

void Rigidbody::UpdateThickness() {
    thickness = colliders.empty() ? 0.0f : colliders.front()->thickness;
    for (Collider* c : colliders) thickness = std::min(thickness, c->thickness);
}

void Rigidbody::ApplyMass() {
    appliedMass = mass;
    if (!body || body->GetType() != b2_dynamicBody) return;
    float m = mass;
    if (!(m > 0)) {
        Log::Warning("Rigidbody on " + sceneObject().name + " has mass " + std::to_string(mass) + ": using 1");
        m = 1;
    }
    // Shapes give the centre and the spread of the mass (density 1); the total is ours.
    body->ResetMassData();
    b2MassData data;
    body->GetMassData(&data);
    if (body->GetFixtureList() && data.mass > 0 && data.I > 0) {
        data.I *= m / data.mass;
        data.mass = m;
    } else {
        data.mass = m;
        data.center.SetZero();
        data.I = 0.1f * m;  // a body without shapes still turns
    }
    body->SetMassData(&data);
}

void Rigidbody::PrepareStep(float dt, BodySlot& slot) {
    SyncSettings(dt);
    SyncFromTransform(slot);
    ApplyPendingMove(dt, slot);
    ApplyPendingForces();
    slot.maxAngularVelocity = maxAngularVelocity;
    ClampAngularVelocity(*body, maxAngularVelocity);
}

void Rigidbody::SyncSettings(float dt) {
    if (isKinematic != appliedKinematic) {
        appliedKinematic = isKinematic;
        body->SetType(isKinematic ? b2_kinematicBody : b2_dynamicBody);
        if (isKinematic) {
            body->SetLinearVelocity(b2Vec2_zero);
            body->SetAngularVelocity(0);
        }
        ApplyMass();
    }
    if (mass != appliedMass) ApplyMass();
    // Written only when changed: nothing else writes these into the body.
    if (StoreIfChanged(appliedDrag, drag)) body->SetLinearDamping(drag);
    if (StoreIfChanged(appliedAngularDrag, angularDrag)) body->SetAngularDamping(angularDrag);
    if (StoreIfChanged(appliedGravity, useGravity)) body->SetGravityScale(useGravity ? 1.0f : 0.0f);
    // Sweep a body that would cross more than half its thickness in one step.
    float travel = body->GetLinearVelocity().Length() * dt;
    bool bullet = continuous || travel > 0.5f * thickness;
    if (StoreIfChanged(appliedBullet, bullet)) body->SetBullet(bullet);
}

void Rigidbody::SyncFromTransform(BodySlot& slot) {
    const Transform& t = slot.object->transform;
    if (!MayHaveMoved(t, slot)) return;
    uint64_t version = t.WorldVersion();
    if (version == slot.syncedVersion) {
        Agree(slot, t, version);
        return;
    }
    glm::vec2 p(t.Position());
    float angle = t.Angle();
    float turn = DeltaAngle(angle, slot.syncedAngle);
    if (glm::distance(p, slot.syncedPosition) <= teleportDistance && std::abs(turn) <= teleportAngle) {
        Agree(slot, t, version);
        return;
    }
    // Keep the body's angle continuous, or the joints on it would see a whole turn.
    float bodyAngle = body->GetAngle() * degreesPerRadian;
    bodyAngle += DeltaAngle(angle, bodyAngle);
    body->SetTransform(ToB2(p), bodyAngle * radiansPerDegree);
    body->SetAwake(true);
    slot.syncedPosition = slot.previousPosition = slot.currentPosition = p;
    slot.syncedAngle = slot.previousAngle = slot.currentAngle = bodyAngle;
    Agree(slot, t, version);
}

void Rigidbody::ApplyPendingMove(float dt, BodySlot& slot) {
    if (!hasMove && !hasMoveRotation) return;
    b2Vec2 target = hasMove ? ToB2(moveTarget) : body->GetPosition();
    float angle = body->GetAngle();
    float targetAngle = hasMoveRotation ? angle + DeltaAngle(moveAngle, angle * degreesPerRadian) * radiansPerDegree
                                        : angle;
    hasMove = hasMoveRotation = false;
    if (body->GetType() == b2_kinematicBody) {
        body->SetLinearVelocity((1 / dt) * (target - body->GetPosition()));
        body->SetAngularVelocity((targetAngle - angle) / dt);
        slot.moving = true;
    } else {
        body->SetTransform(target, targetAngle);
        body->SetAwake(true);
    }
}

void Rigidbody::ClampAngularVelocity(b2Body& body, float maxAngularVelocity) {
    float w = body.GetAngularVelocity();
    if (maxAngularVelocity >= 0 && std::abs(w) > maxAngularVelocity)
        body.SetAngularVelocity(std::copysign(maxAngularVelocity, w));
}

void Rigidbody::AfterStep(BodySlot& slot) {
    b2Body& body = *slot.body;
    if (slot.moving) {
        body.SetLinearVelocity(b2Vec2_zero);
        body.SetAngularVelocity(0);
        slot.moving = false;
    }
    ClampAngularVelocity(body, slot.maxAngularVelocity);
    slot.previousPosition = slot.currentPosition;
    slot.previousAngle = slot.currentAngle;
    slot.currentPosition = ToVec2(body.GetPosition());
    slot.currentAngle = body.GetAngle() * degreesPerRadian;
    if (!(std::isfinite(slot.currentPosition.x) && std::isfinite(slot.currentPosition.y) &&
          std::isfinite(slot.currentAngle)))
        slot.rigidbody->ReportNonFinite();
    slot.interpolate = body.GetType() == b2_dynamicBody;
    if (slot.currentPosition == slot.syncedPosition && slot.currentAngle == slot.syncedAngle) return;
    Transform& transform = slot.object->transform;
    transform.SetPlanePose(slot.currentPosition, slot.currentAngle);
    slot.syncedPosition = slot.currentPosition;
    slot.syncedAngle = slot.currentAngle;
    Agree(slot, transform, transform.WorldVersion());
}

// Said once per body: a pose that is not finite means a force or value upstream went bad.
void Rigidbody::ReportNonFinite() {
    if (reportedNonFinite) return;
    reportedNonFinite = true;
    Log::Error("Physics: body " + sceneObject().name + " has a non-finite pose");
}

void Rigidbody::UpdateRenderPose(BodySlot& slot, float alpha) {
    // Kinematic bodies, and bodies that code moved since the step, are drawn where they are.
    Transform& transform = slot.object->transform;
    bool moved = slot.interpolate && MayHaveMoved(transform, slot) && transform.WorldVersion() != slot.syncedVersion &&
                 glm::distance(glm::vec2(transform.Position()), slot.syncedPosition) > teleportDistance;
    if (!slot.interpolate || moved) {
        transform.renderPose.reset();
        return;
    }
    RenderPose pose;
    pose.position = glm::mix(slot.previousPosition, slot.currentPosition, alpha);
    pose.angleDegrees = slot.previousAngle + (slot.currentAngle - slot.previousAngle) * alpha;
    transform.renderPose = pose;
}

glm::vec3 Rigidbody::velocity() const { return body ? ToVec3(body->GetLinearVelocity()) : glm::vec3(0); }

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (body) body->SetLinearVelocity(ToB2(v));
}

glm::vec3 Rigidbody::angularVelocity() const { return {0, 0, body ? body->GetAngularVelocity() : 0.0f}; }

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (body) body->SetAngularVelocity(w.z);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    return body ? ToVec3(body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : glm::vec3(0);
}

// Forces wait for the next step, so a body made dynamic (or woken) just before still feels them.
void Rigidbody::AddPending(const glm::vec2& force, float torque) {
    if (!body) DropStalePending();
    pendingForce += force;
    pendingTorque += torque;
}

// Out of the simulation a body keeps only what was added since the world's last step: one that
// sits steps out (a figure not yet thrown, turned every frame) does not save the steps' pushes
// up for its first step back.
void Rigidbody::DropStalePending() {
    PhysicsWorld* current = PhysicsWorld::Get();
    long step = current ? current->Stats().steps : 0;
    if (step == pendingSince) return;
    pendingSince = step;
    pendingForce = glm::vec2(0);
    pendingTorque = 0;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::force: AddPending(glm::vec2(force), 0); return;
        case ForceMode::acceleration: AddPending(mass * glm::vec2(force), 0); return;
        default: break;
    }
    if (!body || body->GetType() != b2_dynamicBody) return;
    b2Vec2 f = ToB2(force);
    if (mode == ForceMode::impulse) body->ApplyLinearImpulseToCenter(f, true);
    else body->SetLinearVelocity(body->GetLinearVelocity() + f);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    glm::vec2 arm = glm::vec2(worldPoint) - glm::vec2(worldCenterOfMass());
    float turn = arm.x * force.y - arm.y * force.x;
    switch (mode) {
        case ForceMode::force: AddPending(glm::vec2(force), turn); return;
        case ForceMode::acceleration: AddPending(mass * glm::vec2(force), mass * turn); return;
        default: break;
    }
    if (!body || body->GetType() != b2_dynamicBody) return;
    b2Vec2 f = ToB2(force), p = ToB2(worldPoint);
    if (mode == ForceMode::impulse) body->ApplyLinearImpulse(f, p, true);
    else body->ApplyLinearImpulse(body->GetMass() * f, p, true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    float t = torque.z;
    if (mode == ForceMode::force) {
        AddPending(glm::vec2(0), t);
        return;
    }
    if (!body || body->GetType() != b2_dynamicBody) return;
    switch (mode) {
        case ForceMode::acceleration: pendingTorque += body->GetInertia() * t; break;
        case ForceMode::impulse: body->ApplyAngularImpulse(t, true); break;
        case ForceMode::velocityChange: body->SetAngularVelocity(body->GetAngularVelocity() + t); break;
        case ForceMode::force: break;
    }
}

void Rigidbody::ApplyPendingForces() {
    if (body->GetType() == b2_dynamicBody) {
        if (pendingForce != glm::vec2(0)) body->ApplyForceToCenter(ToB2(pendingForce), true);
        if (pendingTorque != 0) body->ApplyTorque(pendingTorque, true);
    }
    pendingForce = glm::vec2(0);
    pendingTorque = 0;
}

glm::vec3 Rigidbody::position() const {
    return body ? ToVec3(body->GetPosition(), transform().Position().z) : transform().Position();
}

float Rigidbody::rotation() const { return body ? body->GetAngle() * degreesPerRadian : transform().Angle(); }

glm::vec3 Rigidbody::worldCenterOfMass() const { return body ? ToVec3(body->GetWorldCenter()) : position(); }

void Rigidbody::SetPosition(const glm::vec3& world) {
    transform().SetPosition(world);
    if (body) SyncFromTransform(Slot());
}

void Rigidbody::SetRotation(float degrees) {
    transform().SetAngle(degrees);
    if (body) SyncFromTransform(Slot());
}

void Rigidbody::MovePosition(const glm::vec3& world) {
    hasMove = true;
    moveTarget = glm::vec2(world);
}

void Rigidbody::MoveRotation(float degrees) {
    hasMoveRotation = true;
    moveAngle = degrees;
}

bool Rigidbody::IsSleeping() const { return body && !body->IsAwake(); }

void Rigidbody::WakeUp() {
    if (body) body->SetAwake(true);
}

}  // namespace engine
