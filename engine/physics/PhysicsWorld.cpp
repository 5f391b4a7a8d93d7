/*
 * Runs the Box2D world in fixed steps and turns its contacts into component callbacks. A step
 * first brings colliders, bodies and joints up to date, then simulates, then reads the bodies
 * back, delivers events and breaks overloaded joints. During the simulation the listener only
 * keeps records: touching maps a contact to its record, and order lists the same contacts in the
 * order they began. Handlers run after Box2D's step has returned, so they may change the world.
 * Each listed collider, body and joint stores its own index in the world's list, which every
 * removal must keep correct.
 */
#include "engine/physics/PhysicsWorld.h"

#include <chrono>
#include <cmath>

#include <box2d/b2_polygon_shape.h>

#include <box2d/b2_circle_shape.h>

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include "engine/core/Engine.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Box2D calls these inside its step or while bodies and fixtures are destroyed: they only
// record what happened.
class PhysicsWorld::Listener : public b2ContactListener, public b2DestructionListener {
public:
    explicit Listener(PhysicsWorld& owner) : owner(owner) {}
    void BeginContact(b2Contact* contact) override { owner.OnContactBegin(contact); }
    void EndContact(b2Contact* contact) override { owner.OnContactEnd(contact); }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
        // A contact has one or two points; their impulses are reported as one sum.
        float sum = 0;
        for (int i = 0; i < impulse->count; ++i) sum += impulse->normalImpulses[i];
        owner.OnPostSolve(contact, sum);
    }
    // Box2D calls this when a joint goes because one of its bodies was destroyed. Without it the
    // component would keep a dangling pointer.
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<Joint*>(joint->GetUserData().pointer)) j->ForgetJoint();
    }
    void SayGoodbye(b2Fixture*) override {}

private:
    PhysicsWorld& owner;
};

namespace {

Collider* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

// Where and how two fixtures touch, read once per report.
struct Touch {
    b2WorldManifold manifold;
    int pointCount = 0;
    b2Vec2 at;  // the middle of the points
};

Touch TouchOf(b2Contact* contact) {
    Touch t;
    contact->GetWorldManifold(&t.manifold);
    t.pointCount = contact->GetManifold()->pointCount;
    // Sensor contacts have no manifold points, and the world manifold is not filled in then, so
    // the centre of B's body stands in.
    if (t.pointCount == 0) t.at = contact->GetFixtureB()->GetBody()->GetWorldCenter();
    else if (t.pointCount == 1) t.at = t.manifold.points[0];
    else t.at = 0.5f * (t.manifold.points[0] + t.manifold.points[1]);
    return t;
}

// Velocity of B as seen from A at that point, spin included.
glm::vec2 RelativeVelocity(b2Contact* contact, const b2Vec2& at) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    return ToVec2(b->GetLinearVelocityFromWorldPoint(at) - a->GetLinearVelocityFromWorldPoint(at));
}

// The report as collider `self` sees it; sign is -1 for fixture A (the manifold's normal
// points from A to B), +1 for B.
void FillCollision(Collision& c, const Ref<Collider>& self, const Ref<Collider>& other, const Touch* touch,
                   glm::vec2 relativeVelocityOfB, float normalImpulse, float sign) {
    // References are stored rather than bare pointers, since either collider may be destroyed
    // before the report is delivered.
    c.thisCollider = self;
    c.collider = other;
    if (Collider* o = other.get()) {
        c.gameObject = &o->sceneObject();
        c.rigidbody = o->attachedRigidbody();
        c.otherTag = o->sceneObject().tag;
        c.otherLayer = o->sceneObject().layer;
    }
    // Gives the other collider's velocity relative to self. If B moves at (3, 0) and A rests, A's
    // report says (3, 0) and B's says (-3, 0).
    c.relativeVelocity = glm::vec3(-sign * relativeVelocityOfB, 0);
    // Reports of contacts that have already ended have no touch data, so points and impulse stay
    // unset.
    if (!touch) return;
    // After the sign the normal points from the other collider towards self, in both reports.
    glm::vec3 normal(sign * ToVec2(touch->manifold.normal), 0);
    c.pointCount = touch->pointCount;
    for (int i = 0; i < touch->pointCount; ++i)
        c.points[i] = {ToVec3(touch->manifold.points[i]), normal, touch->manifold.separations[i]};
    c.impulse = normal * normalImpulse;
}

// Whether a component of the collider's object or of its body's object has that hook.
bool HasReceiver(const Ref<Collider>& collider, uint8_t hookBit) {
    // Looks at the same two objects as ForEachReceiver but does not test whether they are active,
    // so a yes may still lead to no call.
    Collider* c = collider.get();
    if (!c) return false;
    auto has = [&](const SceneObject& object) { return (object.ComponentHooks() & hookBit) != 0; };
    Rigidbody* rb = c->attachedRigidbody();
    return has(c->sceneObject()) || (rb && &rb->sceneObject() != &c->sceneObject() && has(rb->sceneObject()));
}

// Calls the hook on active, started components of the collider's object, then of its body's
// object.
template <class Hook>
void ForEachReceiver(const Ref<Collider>& collider, Hook hook) {
    Collider* c = collider.get();
    if (!c) return;
    SceneObject* objects[2] = {&c->sceneObject(), nullptr};
    // A body on the collider's own object is left out here, or its components would be called
    // twice.
    if (Rigidbody* rb = c->attachedRigidbody(); rb && &rb->sceneObject() != objects[0])
        objects[1] = &rb->sceneObject();
    for (SceneObject* object : objects) {
        if (!object || !object->ActiveInHierarchy()) continue;
        // A handler may destroy the object; the reference ends the loop before its component list
        // is read again.
        Ref<SceneObject> alive(object);
        // Handlers may add components: index, and look again after each call.
        for (size_t i = 0; alive && i < object->Components().size(); ++i) {
            Component* component = object->Components()[i].get();
            if (component->IsActiveAndEnabled() && component->Started()) hook(*component);
        }
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : world(std::make_unique<b2World>(b2Vec2(0, -9.81f))), listener(std::make_unique<Listener>(*this)) {
    world->SetContactListener(listener.get());
    world->SetDestructionListener(listener.get());
    // A default body definition makes a static body at the origin. Joints without a connected body
    // are tied to it.
    b2BodyDef def;
    ground = world->CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not touch it.
    for (BodySlot& slot : bodies) {
        Rigidbody* rb = slot.rigidbody;
        // The fixtures go with the Box2D world, so the colliders drop their pointers without
        // destroying anything.
        for (Collider* c : rb->colliders) c->ForgetFixture();
        rb->colliders.clear();
        rb->body = nullptr;
        rb->world = nullptr;
    }
    // This also covers colliders on static bodies, which no Rigidbody in the list above leads to.
    for (Collider* c : colliders) {
        c->ForgetFixture();
        c->staticBody = nullptr;
        c->world = nullptr;
    }
    for (Joint* j : joints) {
        j->joint = nullptr;
        j->world = nullptr;
    }
    world->SetContactListener(nullptr);
    world->SetDestructionListener(nullptr);
}

PhysicsWorld* PhysicsWorld::Get() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(const glm::vec2& gravity) { world->SetGravity(ToB2(gravity)); }
glm::vec2 PhysicsWorld::Gravity() const { return ToVec2(world->GetGravity()); }

// Each pass over the colliders, bodies or joints follows a step that evicted their objects: the
// memory an item points to (transform, Box2D's fixture, body or joint) is asked for four items
// early, the item itself eight.
template <class T, class Visit>
void PhysicsWorld::ForEachPrefetched(const std::vector<T*>& items, Visit visit) {
    engine::ForEachPrefetched<4>(items, [](const T* item) { item->PrefetchState(); }, [&](T* item) { visit(*item); });
}

template <class T>
void PhysicsWorld::Add(std::vector<T*>& list, T* item) {
    // SIZE_MAX means the item is in no list, so adding it twice does nothing.
    if (item->worldIndex != SIZE_MAX) return;
    item->worldIndex = list.size();
    list.push_back(item);
}

template <class T>
void PhysicsWorld::Remove(std::vector<T*>& list, T* item) {
    size_t i = item->worldIndex;
    // Removing an item that is not listed does nothing: SIZE_MAX is past any list's end.
    if (i >= list.size() || list[i] != item) return;
    // Keep the order (and with it the order of reports) independent of addresses.
    list.erase(list.begin() + static_cast<long>(i));
    // Everything behind the gap moves down by one. Removing index 1 of three gives the last item
    // index 1 instead of 2.
    for (size_t k = i; k < list.size(); ++k) list[k]->worldIndex = k;
    item->worldIndex = SIZE_MAX;
}

// The template bodies are in this source file, so the versions other files call, such as
// Joint::OnEnable, must be instantiated here to link.
template void PhysicsWorld::Add<Collider>(std::vector<Collider*>&, Collider*);
template void PhysicsWorld::Remove<Collider>(std::vector<Collider*>&, Collider*);
template void PhysicsWorld::Add<Joint>(std::vector<Joint*>&, Joint*);
template void PhysicsWorld::Remove<Joint>(std::vector<Joint*>&, Joint*);

// Returns the existing slot when the body is already listed. The slot copies rb->body as it
// stands, so that must be set first. The reference is valid until the list next grows or loses an
// entry.
BodySlot& PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->worldIndex == SIZE_MAX) {
        rb->worldIndex = bodies.size();
        bodies.push_back({.rigidbody = rb, .body = rb->body, .object = &rb->sceneObject()});
        if (bodies.size() > contactsReservedFor) ReserveContacts();
    }
    return bodies[rb->worldIndex];
}

// A pile of tumbling ragdolls touches in under one contact a body (955 for 1,400 bodies at
// the most, with 551 reports in one step); the room is for two a body, for twice the bodies.
void PhysicsWorld::ReserveContacts() {
    // The first body reserves for 16 bodies and 32 contacts; the 17th raises that to 34 and 68.
    // Doubling keeps this costly refill rare.
    contactsReservedFor = std::max<size_t>(2 * bodies.size(), 16);
    size_t contacts = 2 * contactsReservedFor;
    order.reserve(contacts);
    events.reserve(contacts);
    delivering.reserve(contacts);
    touching.reserve(contacts);
    // The records' pool takes its blocks now: fill it once with stand-ins (keys never read).
#if __has_include(<memory_resource>)
    auto standIn = [](size_t i) { return reinterpret_cast<b2Contact*>(i * alignof(b2Contact)); };
    // Counting starts at 1 so that no key is null, and the multiples of the alignment keep the
    // keys distinct.
    for (size_t i = 1; i <= contacts; ++i) touching.emplace(standIn(i), ContactRecord{});
    for (size_t i = 1; i <= contacts; ++i) touching.erase(standIn(i));
#endif
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    size_t i = rb->worldIndex;
    // A body that is not listed is ignored, as in Remove.
    if (i >= bodies.size() || bodies[i].rigidbody != rb) return;
    // Keep the order (and with it the order of steps and reports) independent of addresses.
    bodies.erase(bodies.begin() + static_cast<long>(i));
    // AddBody and RemoveBody find slots through these indices, so each body behind the gap is
    // renumbered.
    for (size_t k = i; k < bodies.size(); ++k) bodies[k].rigidbody->worldIndex = k;
    rb->worldIndex = SIZE_MAX;
}

// The passes over the bodies visit them in the list's order; while body i is visited,
// `prefetchLater` asks for what the pass will read of body i + 4. A visit must not add or
// remove bodies.
template <class PrefetchLater, class Visit>
void PhysicsWorld::ForEachBody(PrefetchLater prefetchLater, Visit visit) {
    constexpr size_t ahead = 4;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The last four bodies have nothing that far ahead to ask for.
        if (i + ahead < bodies.size()) prefetchLater(bodies[i + ahead]);
        visit(bodies[i]);
    }
}

void PhysicsWorld::FixedStep(float dt) {
    PrepareStep(dt);
    StepSimulation(dt);
    FinishStep(dt);
}

void PhysicsWorld::PrepareStep(float dt) {
    // Colliders must have their fixtures before anything is simulated. Joints come last, because
    // making one reads the bodies and poses at both its ends.
    AttachPending();
    ForEachPrefetched(colliders, [](Collider& c) { c.PrepareStep(); });
    ForEachBody(
        [](const BodySlot& later) {
            later.rigidbody->PrefetchStepState();
            PrefetchObject(later.body);
            later.object->transform.PrefetchWriteState();
        },
        [dt](BodySlot& slot) { slot.rigidbody->PrepareStep(dt, slot); });
    // Gathered anew each step, so CheckJointBreaks looks at joints with a finite break limit
    // instead of all of them.
    breakable.clear();
    ForEachPrefetched(joints, [this, dt](Joint& j) {
        j.PrepareStep(dt);
        if (j.Breakable()) breakable.emplace_back(&j);
    });
    // Impulses are summed during the step, so they start from zero. Entries without a contact
    // ended since the last step and have no record left to write to.
    for (const Touching& t : order)
        if (t.contact) t.record->normalImpulse = 0;
}

void PhysicsWorld::MarkPending(Collider* collider) {
    // The flag keeps a collider from being queued twice; one outside the world's list is not
    // queued at all.
    if (collider->pending || collider->worldIndex == SIZE_MAX) return;
    collider->pending = true;
    pending.push_back(collider);
}

void PhysicsWorld::AttachPending() {
    if (pending.empty()) return;
    // In the order of the collider list, as a scan of it would attach them.
    std::sort(pending.begin(), pending.end(), [](Collider* a, Collider* b) { return a->worldIndex < b->worldIndex; });
    pendingScratch.clear();
    // Colliders that fail to attach are queued again inside the loop, so it must run over a
    // separate list. Swapping also keeps the storage of both.
    std::swap(pending, pendingScratch);
    for (Collider* c : pendingScratch) {
        c->pending = false;
        c->Attach();
        // One waiting for its body, or on an inactive object, tries again; a failed shape waits
        // until it is enabled again.
        if (!c->fixture && !c->shapeFailed) MarkPending(c);
    }
}

// Lets a query stop before it searches the tree when no fixture is on a wanted layer. Mask 5
// (binary 101) matches fixtures on layers 0 and 2.
bool PhysicsWorld::AnyColliderOn(uint32_t layerMask) const {
    for (size_t layer = 0; layer < fixturesOnLayer.size(); ++layer)
        if (fixturesOnLayer[layer] > 0 && (layerMask >> layer & 1u)) return true;
    return false;
}

int16_t PhysicsWorld::NewCollisionGroup() {
    // Counts down and returns to -1 after -32767, so it stays negative and within 16 bits. Zero
    // would mean no group to Box2D, and a positive group would force collisions.
    lastCollisionGroup = lastCollisionGroup <= -32767 ? -1 : static_cast<int16_t>(lastCollisionGroup - 1);
    return lastCollisionGroup;
}

void PhysicsWorld::StepSimulation(float dt) {
    // Times the solver alone, without preparation or handlers; the total grows over all steps.
    auto start = std::chrono::steady_clock::now();
    world->Step(dt, velocityIterations, positionIterations);
    stats.simulationSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stats.steps++;
}

void PhysicsWorld::FinishStep(float dt) {
    // Bodies are read back before any handler runs, so handlers see the state after the step.
    ForEachBody(
        [](const BodySlot& later) {
            PrefetchObject(later.body);
            later.object->PrefetchPose();
        },
        [](BodySlot& slot) { Rigidbody::AfterStep(slot); });
    // This also queues the begin events of contacts still touching, so it must come before
    // delivery.
    QueueStays();
    DeliverEvents();
    CheckJointBreaks(dt);
}

void PhysicsWorld::OnContactBegin(b2Contact* contact) {
    ContactRecord record;
    record.a = ColliderOf(contact->GetFixtureA());
    record.b = ColliderOf(contact->GetFixtureB());
    record.sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    record.begunThisStep = true;
    // Taken before the solver answers this contact, so it is the speed of the impact and not what
    // is left after it.
    record.firstRelativeVelocity = RelativeVelocity(contact, TouchOf(contact).at);
    record.orderIndex = order.size();
    // The order list points at the record inside the map, so the map must not move its records
    // when it grows.
    ContactRecord& kept = touching[contact] = record;
    order.push_back({contact, &kept});
}

void PhysicsWorld::OnContactEnd(b2Contact* contact) {
    auto it = touching.find(contact);
    if (it == touching.end()) return;
    // Copied because erasing destroys the record, which both events below still need.
    ContactRecord record = it->second;
    touching.erase(it);
    // The entry is emptied, not removed, so the indices held by other records stay right until
    // QueueStays closes the gaps.
    order[record.orderIndex] = {nullptr, nullptr};
    // A contact that began and ended within one step still reports both. QueueStays would miss its
    // begin, since its entry is now empty.
    if (record.begunThisStep) QueueEvent(EventKind::begin, nullptr, record);
    QueueEvent(EventKind::end, nullptr, record);
}

void PhysicsWorld::OnPostSolve(b2Contact* contact, float normalImpulse) {
    // Box2D may solve a contact again in the substeps of continuous collision, so impulses are
    // added rather than replaced.
    if (auto it = touching.find(contact); it != touching.end()) it->second.normalImpulse += normalImpulse;
}

void PhysicsWorld::QueueEvent(EventKind kind, b2Contact* contact, const ContactRecord& record) {
    ContactEvent& event = events.emplace_back();
    event.kind = kind;
    event.record = record;
    // Trigger callbacks receive just the other collider, which Deliver takes from the record.
    if (record.sensor) return;
    Touch touch;
    glm::vec2 relative = record.firstRelativeVelocity;
    if (contact) {
        touch = TouchOf(contact);
        // A stay reports the current velocity. A begin keeps the speed of impact, and so does an
        // end, which has no contact to measure.
        if (kind != EventKind::begin) relative = RelativeVelocity(contact, touch.at);
    }
    const Touch* t = contact ? &touch : nullptr;
    FillCollision(event.forA, record.a, record.b, t, relative, record.normalImpulse, -1);
    FillCollision(event.forB, record.b, record.a, t, relative, record.normalImpulse, +1);
}

void PhysicsWorld::QueueStays() {
    size_t kept = 0;
    // Closes gaps in place while queueing. If the middle one of three entries is empty, the third
    // moves to index 1, its record is told so, and the list shrinks to two.
    for (const Touching t : order) {
        if (!t.contact) continue;
        b2Contact* contact = t.contact;
        ContactRecord& record = *t.record;
        record.orderIndex = kept;
        order[kept++] = t;
        if (record.begunThisStep) {
            QueueEvent(EventKind::begin, contact, record);
            // The step in which a contact begins reports no stay; stays start with the next one.
            record.begunThisStep = false;
            continue;
        }
        // A stay that nothing handles is not worth reading the contact for.
        uint8_t stayHook = record.sensor ? hook::triggerStay : hook::collisionStay;
        if (HasReceiver(record.a, stayHook) || HasReceiver(record.b, stayHook))
            QueueEvent(EventKind::stay, contact, record);
    }
    order.resize(kept);
}

void PhysicsWorld::DeliverEvents() {
    // Handlers may cause new reports (a deactivated body ends its contacts): those wait for
    // the next step. Swapping keeps both lists' storage from step to step.
    delivering.clear();
    std::swap(delivering, events);
    // All begins go out before the stays, and those before the ends; within a kind the queue's
    // order holds. A contact that came and went in one step thus begins before it ends.
    for (EventKind kind : {EventKind::begin, EventKind::stay, EventKind::end})
        for (const ContactEvent& event : delivering)
            if (event.kind == kind) Deliver(event);
}

void PhysicsWorld::Deliver(const ContactEvent& event) {
    const ContactRecord& r = event.record;
    if (r.sensor) {
        auto trigger = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
            ForEachReceiver(self, [&](Component& c) {
                // Looked up again for each component, as an earlier handler may have destroyed the
                // other collider.
                Collider* o = other.get();
                if (!o) return;
                if (event.kind == EventKind::begin) c.OnTriggerEnter(*o);
                else if (event.kind == EventKind::stay) c.OnTriggerStay(*o);
                else c.OnTriggerExit(*o);
            });
        };
        trigger(r.a, r.b);
        trigger(r.b, r.a);
        return;
    }
    auto collide = [&](const Ref<Collider>& self, const Collision& collision) {
        ForEachReceiver(self, [&](Component& c) {
            if (event.kind == EventKind::begin) c.OnCollisionBegin(collision);
            else if (event.kind == EventKind::stay) c.OnCollisionStay(collision);
            else c.OnCollisionEnd(collision);
        });
    };
    // Each side gets its own report, with normal and velocity already turned to its view.
    collide(r.a, event.forA);
    collide(r.b, event.forB);
}

void PhysicsWorld::CheckJointBreaks(float dt) {
    // Breaking one may destroy others (its object's): all are judged first.
    breaking.clear();
    // Box2D stores impulses, and 1 / dt turns them into forces: at a step of 0.02 s, an impulse of
    // 4 N·s counts as 200 N.
    for (const Ref<Joint>& j : breakable)
        if (j && j->Overloaded(1 / dt)) breaking.push_back(j);
    // The references turn null for joints destroyed by an earlier break's handlers, and those are
    // skipped.
    for (const Ref<Joint>& j : breaking)
        if (j) j->Break();
}

void PhysicsWorld::LateAdvance(float) {
    Engine* engine = Engine::CurrentOrNull();
    // Held to the range 0 to 1, with 1 used when no engine is current.
    float alpha = engine ? std::clamp(engine->FixedStepAlpha(), 0.0f, 1.0f) : 1.0f;
    ForEachBody([](const BodySlot& later) { later.object->transform.PrefetchWriteState(); },
                [alpha](BodySlot& slot) { Rigidbody::UpdateRenderPose(slot, alpha); });
}

}  // namespace engine

namespace engine {

void PhysicsWorld::AddPoses(PoseHash& hash) const {
    // Box2D lists the newest body first, so the sequence of values depends on the order in which
    // bodies were made. The ground body is included.
    for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2& p = body->GetPosition();
        const b2Vec2& v = body->GetLinearVelocity();
        for (float value : {p.x, p.y, body->GetAngle(), v.x, v.y, body->GetAngularVelocity()}) hash.Add(value);
    }
}

void PhysicsWorld::ForEachOutline(const std::function<void(const std::vector<glm::vec2>&, ShapeKind)>& visit) {
    // One buffer serves every shape, so a visitor must copy the points it wants to keep.
    std::vector<glm::vec2> points;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        const b2Transform& pose = body->GetTransform();
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            points.clear();
            const b2Shape* shape = fixture->GetShape();
            if (shape->GetType() == b2Shape::e_circle) {
                auto* circle = static_cast<const b2CircleShape*>(shape);
                // Sixteen points, 22.5 degrees apart, stand for the circle; i = 4 is a quarter
                // turn from the start.
                for (int i = 0; i < 16; ++i) {
                    float a = 2 * b2_pi * static_cast<float>(i) / 16;
                    b2Vec2 p = b2Mul(pose, circle->m_p + circle->m_radius * b2Vec2(std::cos(a), std::sin(a)));
                    points.push_back({p.x, p.y});
                }
            } else if (shape->GetType() == b2Shape::e_polygon) {
                auto* polygon = static_cast<const b2PolygonShape*>(shape);
                for (int i = 0; i < polygon->m_count; ++i) {
                    b2Vec2 p = b2Mul(pose, polygon->m_vertices[i]);
                    points.push_back({p.x, p.y});
                }
            }
            // Shapes that are neither circles nor polygons leave no points and are skipped.
            if (points.empty()) continue;
            // Being a sensor is tested first, so a trigger on a static body is shown as a trigger.
            ShapeKind kind = fixture->IsSensor() ? ShapeKind::trigger
                             : body->GetType() == b2_staticBody ? ShapeKind::staticShape : ShapeKind::body;
            visit(points, kind);
        }
    }
    for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext()) {
        b2Vec2 a = joint->GetAnchorA(), b = joint->GetAnchorB();
        // A joint is drawn as a line between its two anchors, which shrinks to a point where they
        // coincide.
        visit({{a.x, a.y}, {b.x, b.y}}, ShapeKind::joint);
    }
}

}  // namespace engine
