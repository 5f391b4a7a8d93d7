#pragma once
// A simulated body. Colliders on its object and on children (down to the next Rigidbody)
// are its shapes. The authored fields are read into the simulation before every step;
// velocities and forces act on it at once.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Registry.h"

class b2Body;

namespace engine {

class Collider;
class PhysicsWorld;
struct BodySlot;

enum class ForceMode { force, impulse, velocityChange, acceleration };

class Rigidbody : public Component {
public:
    float mass = 1;                 // kg
    float drag = 0;                 // linear damping, 1/s
    float angularDrag = 0.05f;      // angular damping, 1/s
    bool isKinematic = false;       // moved by code, pushes dynamic bodies, feels no force
    bool useGravity = true;
    float maxAngularVelocity = 7;   // rad/s
    bool continuous = false;        // always sweep; fast bodies are swept anyway (see PhysicsWorld)

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("mass", &Rigidbody::mass).Add("drag", &Rigidbody::drag).Add("angularDrag", &Rigidbody::angularDrag);
        f.Add("isKinematic", &Rigidbody::isKinematic).Add("useGravity", &Rigidbody::useGravity);
        f.Add("maxAngularVelocity", &Rigidbody::maxAngularVelocity).Add("continuous", &Rigidbody::continuous);
    }

    // World-space linear velocity (m/s) and angular velocity about z (rad/s).
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    // Forces and torques accumulate until the next step (a body woken or made dynamic before
    // it feels them; one out of the simulation, only those added since the world's last step);
    // impulses and velocity changes act at once on a dynamic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::force);
    // In the body's own axes; in the plane its z axis is the world's.
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::force) { AddTorque(torque, mode); }

    // The body's pose in the simulation (world).
    glm::vec3 position() const;
    float rotation() const;  // degrees about z
    glm::vec3 worldCenterOfMass() const;
    // Teleports: the body and its transform jump there now.
    void SetPosition(const glm::vec3& world);
    void SetRotation(float degrees);
    // Physics moves at the next step: a kinematic body travels there with the velocity that
    // takes it there in one step (and pushes what is in the way); a dynamic one is placed there
    // keeping its velocity.
    void MovePosition(const glm::vec3& world);
    void MoveRotation(float degrees);

    bool IsSleeping() const;
    void WakeUp();
    bool InSimulation() const { return body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class Joint;

    void CreateBody();
    void DestroyBody();
    void ApplyMass();
    BodySlot& Slot() const;
    // Starts loading what PrepareStep reads of the component (the fields and the run below).
    void PrefetchStepState() const { Prefetch(&mass, &moveAngle + 1); }
    void PrepareStep(float dt, BodySlot& slot);
    void SyncSettings(float dt);
    void SyncFromTransform(BodySlot& slot);
    void ApplyPendingMove(float dt, BodySlot& slot);
    void ApplyPendingForces();
    void AddPending(const glm::vec2& force, float torque);
    void DropStalePending();
    static void ClampAngularVelocity(b2Body& body, float maxAngularVelocity);
    static void AfterStep(BodySlot& slot);
    static void UpdateRenderPose(BodySlot& slot, float alpha);
    void ReportNonFinite();
    void ReattachColliders();
    void UpdateThickness();

    // Read before every step, with the fields above: kept together, after them.
    b2Body* body = nullptr;
    // What the simulation holds, to write only changed fields.
    float appliedMass = -1;
    float appliedDrag = 0, appliedAngularDrag = 0;
    bool appliedKinematic = false;
    bool appliedGravity = true;
    bool appliedBullet = false;
    float thickness = 0;        // smallest extent of its shapes, for the decision to sweep
    glm::vec2 pendingForce{0};  // N, world; applied at the next step
    float pendingTorque = 0;    // N·m
    long pendingSince = 0;      // the world's step count when the pending forces began
    bool hasMove = false, hasMoveRotation = false;
    glm::vec2 moveTarget{0};
    float moveAngle = 0;

    bool reportedNonFinite = false;
    bool removed = false;  // being destroyed: colliders below no longer belong to it
    PhysicsWorld* world = nullptr;
    ObjectVector<Collider*> colliders;  // recycled with the objects' memory: a bullet's costs no allocation
    size_t worldIndex = SIZE_MAX;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::ForceMode> {
    static constexpr std::array<std::pair<std::string_view, engine::ForceMode>, 4> values{{
        {"Force", engine::ForceMode::force},
        {"Impulse", engine::ForceMode::impulse},
        {"VelocityChange", engine::ForceMode::velocityChange},
        {"Acceleration", engine::ForceMode::acceleration},
    }};
};
