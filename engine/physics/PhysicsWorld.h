#pragma once
// The simulation: owns the Box2D world, steps it at the engine's fixed step, moves transforms
// and bodies into agreement, and hands out contact, trigger and joint-break reports after
// each step (Box2D allows no changes to the world while it steps).
//
// Before a step: authored fields go into the bodies and joints, transforms that code moved
// teleport their bodies, and a body that would travel more than half its thickness in one step
// is swept against others (Box2D's bullet flag; against static shapes every body is swept).
// After it: the simulated poses go into the transforms, collision begin/stay/end and trigger
// enter/stay/exit reach the components of the objects involved (begins and enters first,
// then stays, then ends and exits), and overloaded joints break.
// Between steps, LateAdvance gives each moving body's transform the pose interpolated
// between its last two steps (renderPose), for drawing.
#include <array>
#include <cstdint>
#include <memory>
#if __has_include(<memory_resource>)
#include <memory_resource>
#endif
#include <unordered_map>
#include <functional>
#include <vector>

#include <box2d/b2_world.h>
#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/PoseHash.h"
#include "engine/physics/Collision.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class SceneObject;

// A simulated body's entry in the world's list, in step order: where each pass over the bodies
// finds the memory it reads, and the pose state those passes keep, so that the read-back after
// a step and the drawing pose between steps touch only this, Box2D's body and the transform.
struct BodySlot {
    Rigidbody* rigidbody = nullptr;
    b2Body* body = nullptr;
    SceneObject* object = nullptr;
    // The pose last written to the transform: a different one there means code moved it.
    glm::vec2 syncedPosition{0};
    float syncedAngle = 0;
    // The transform's world version when it last agreed with the synced pose: while it stays,
    // nothing moved the transform and its pose need not be read again. With the transform's
    // write counts as they were then, the version is as it was, without a look-up.
    uint64_t syncedVersion = 0;
    uint64_t syncedAncestorWrites = 0;
    uint32_t syncedWrites = 0;
    // The poses before and after the last step, for drawing in between.
    glm::vec2 previousPosition{0}, currentPosition{0};
    float previousAngle = 0, currentAngle = 0;
    float maxAngularVelocity = 0;  // the component's, as it was before the step
    bool interpolate = false;
    bool moving = false;  // a kinematic physics move is under way this step
};

class PhysicsWorld : public EngineSystem {
public:
    // 30 velocity iterations keep the joint servo of a whole figure brisk and steady (see
    // HingeJoint); 20 let it ring for a few tenths of a second after a change of pose.
    static constexpr int defaultVelocityIterations = 30;
    static constexpr int defaultPositionIterations = 4;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, or null when it has none.
    static PhysicsWorld* Get();

    void SetGravity(const glm::vec2& gravity);
    glm::vec2 Gravity() const;
    int velocityIterations = defaultVelocityIterations;
    int positionIterations = defaultPositionIterations;

    void FixedStep(float dt) override;
    void LateAdvance(float dt) override;

    // The parts of a step, apart, for measurements.
    void PrepareStep(float dt);
    void StepSimulation(float dt);
    void FinishStep(float dt);

    // Steps taken and the time Box2D spent in them, for benchmarks.
    struct StepStats {
        long steps = 0;
        double simulationSeconds = 0;
    };
    const StepStats& Stats() const { return stats; }

    // Brings colliders enabled since the last step into the simulation (queries do this).
    void AttachPending();
    // Whether any collider in the simulation is on one of the mask's layers: a query for layers
    // nobody is on finds nothing without walking the world.
    bool AnyColliderOn(uint32_t layerMask) const;
    // A new group of colliders that never collide with each other (a ragdoll's limbs).
    int16_t NewCollisionGroup();

    // The outline of every shape in the world (circles as polygons), and every joint as the
    // segment between its two anchors: for the debug overlay.
    enum class ShapeKind { staticShape, body, trigger, joint };
    void ForEachOutline(const std::function<void(const std::vector<glm::vec2>&, ShapeKind)>& visit);

    // Every body's position, angle and velocities, into a run's end-state hash.
    void AddPoses(PoseHash& hash) const;

    b2World& World() { return *world; }
    b2Body* GroundBody() { return ground; }
    size_t BodyCount() const { return bodies.size(); }

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    class Listener;

    struct ContactRecord {
        Ref<Collider> a, b;
        bool sensor = false;
        bool begunThisStep = false;
        glm::vec2 firstRelativeVelocity{0};  // of b relative to a at first touch
        float normalImpulse = 0;             // summed over points, this step
        size_t orderIndex = 0;               // in `order`
    };
    enum class EventKind { begin, stay, end };
    struct ContactEvent {
        EventKind kind;
        ContactRecord record;
        Collision forA, forB;
    };

    template <class T>
    static void Add(std::vector<T*>& list, T* item);
    template <class T, class Visit>
    static void ForEachPrefetched(const std::vector<T*>& items, Visit visit);
    template <class PrefetchLater, class Visit>
    void ForEachBody(PrefetchLater prefetchLater, Visit visit);
    BodySlot& AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    template <class T>
    static void Remove(std::vector<T*>& list, T* item);

    void OnContactBegin(b2Contact* contact);
    void OnContactEnd(b2Contact* contact);
    void OnPostSolve(b2Contact* contact, float normalImpulse);
    void QueueEvent(EventKind kind, b2Contact* contact, const ContactRecord& record);
    void MarkPending(Collider* collider);
    void QueueStays();
    void DeliverEvents();
    void Deliver(const ContactEvent& event);
    void CheckJointBreaks(float dt);

    std::unique_ptr<b2World> world;
    std::unique_ptr<Listener> listener;
    b2Body* ground = nullptr;
    // In step order; a pass asks for the memory of a later body without first waiting for
    // anything of it to load.
    std::vector<BodySlot> bodies;
    std::vector<Collider*> colliders;
    std::vector<Collider*> pending, pendingScratch;  // enabled colliders not yet in the simulation
    std::array<int, Layers::count> fixturesOnLayer{};  // colliders in the simulation, by layer
    int16_t lastCollisionGroup = 0;
    std::vector<Joint*> joints;
    // Joints with a finite break force or torque, found as the step is prepared: only these
    // are checked after it (break limits set during the step count from the next one).
    std::vector<Ref<Joint>> breakable, breaking;
    // Records of touching contacts; the pool reuses their memory, so contacts that begin and
    // end every step cost no allocation.
#if __has_include(<memory_resource>)
    std::pmr::unsynchronized_pool_resource contactPool;
    std::pmr::unordered_map<b2Contact*, ContactRecord> touching{&contactPool};
#else  // older libc++ (the web build's) has no pool resources
    std::unordered_map<b2Contact*, ContactRecord> touching;
#endif
    // Touching contacts in the order they began, each with its record (the map's nodes stay
    // put); ended ones are null until the next step.
    struct Touching {
        b2Contact* contact;
        ContactRecord* record;
    };
    std::vector<Touching> order;
    std::vector<ContactEvent> events, delivering;
    StepStats stats;

    // Room for the contacts of this many bodies, kept ahead as bodies enter (at a load, at a
    // launch): the contact lists and the records' pool do not grow at a new peak of contacts
    // in play. Doubled each time it is passed.
    void ReserveContacts();
    size_t contactsReservedFor = 0;  // bodies
};

}  // namespace engine
