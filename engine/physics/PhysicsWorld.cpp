#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include "engine/core/Engine.h"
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
        float sum = 0;
        for (int i = 0; i < impulse->count; ++i) sum += impulse->normalImpulses[i];
        owner.OnPostSolve(contact, sum);
    }
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<Joint*>(joint->GetUserData().pointer)) j->ForgetJoint();
    }
    void SayGoodbye(b2Fixture*) override {}

private:
    PhysicsWorld& owner;
};

namespace {

Collider* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

glm::vec2 RelativeVelocity(b2Contact* contact, const b2Vec2& at) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    return ToVec2(b->GetLinearVelocityFromWorldPoint(at) - a->GetLinearVelocityFromWorldPoint(at));
}

b2Vec2 ContactPointOf(b2Contact* contact) {
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    int count = contact->GetManifold()->pointCount;
    if (count == 0) return contact->GetFixtureB()->GetBody()->GetWorldCenter();
    return count == 1 ? manifold.points[0] : 0.5f * (manifold.points[0] + manifold.points[1]);
}

// The report as collider `self` sees it; sign is -1 for fixture A (the manifold's normal
// points from A to B), +1 for B.
Collision MakeCollision(const Ref<Collider>& self, const Ref<Collider>& other, b2Contact* contact,
                        glm::vec2 relativeVelocityOfB, float normalImpulse, float sign) {
    Collision c;
    c.thisCollider = self;
    c.collider = other;
    if (Collider* o = other.get()) {
        c.gameObject = &o->sceneObject();
        c.rigidbody = o->attachedRigidbody();
        c.otherTag = o->sceneObject().tag;
        c.otherLayer = o->sceneObject().layer;
    }
    c.relativeVelocity = glm::vec3(-sign * relativeVelocityOfB, 0);
    if (!contact) return c;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    glm::vec3 normal(sign * ToVec2(manifold.normal), 0);
    int count = contact->GetManifold()->pointCount;
    for (int i = 0; i < count; ++i)
        c.contacts.push_back({ToVec3(manifold.points[i]), normal, manifold.separations[i]});
    c.impulse = normal * normalImpulse;
    return c;
}

template <class Hook>
void ForEachReceiver(const Ref<Collider>& collider, Hook hook) {
    Collider* c = collider.get();
    if (!c) return;
    SceneObject* objects[2] = {&c->sceneObject(), nullptr};
    if (Rigidbody* rb = c->attachedRigidbody(); rb && &rb->sceneObject() != objects[0])
        objects[1] = &rb->sceneObject();
    for (SceneObject* object : objects) {
        if (!object || !object->ActiveInHierarchy()) continue;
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
    b2BodyDef def;
    ground = world->CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not touch it.
    for (Rigidbody* rb : bodies) {
        for (Collider* c : rb->colliders) c->ForgetFixture();
        rb->colliders.clear();
        rb->body = nullptr;
        rb->world = nullptr;
    }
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

template <class T>
void PhysicsWorld::Add(std::vector<T*>& list, T* item) {
    if (item->worldIndex != SIZE_MAX) return;
    item->worldIndex = list.size();
    list.push_back(item);
}

template <class T>
void PhysicsWorld::Remove(std::vector<T*>& list, T* item) {
    size_t i = item->worldIndex;
    if (i >= list.size() || list[i] != item) return;
    // Keep the order (and with it the order of reports) independent of addresses.
    list.erase(list.begin() + static_cast<long>(i));
    for (size_t k = i; k < list.size(); ++k) list[k]->worldIndex = k;
    item->worldIndex = SIZE_MAX;
}

template void PhysicsWorld::Add<Rigidbody>(std::vector<Rigidbody*>&, Rigidbody*);
template void PhysicsWorld::Remove<Rigidbody>(std::vector<Rigidbody*>&, Rigidbody*);
template void PhysicsWorld::Add<Collider>(std::vector<Collider*>&, Collider*);
template void PhysicsWorld::Remove<Collider>(std::vector<Collider*>&, Collider*);
template void PhysicsWorld::Add<Joint>(std::vector<Joint*>&, Joint*);
template void PhysicsWorld::Remove<Joint>(std::vector<Joint*>&, Joint*);

void PhysicsWorld::FixedStep(float dt) {
    PrepareStep(dt);
    StepSimulation(dt);
    FinishStep(dt);
}

void PhysicsWorld::PrepareStep(float dt) {
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->PrepareStep();
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->PrepareStep(dt);
    for (size_t i = 0; i < joints.size(); ++i) joints[i]->PrepareStep(dt);
    for (auto& [contact, record] : touching) {
        record.normalImpulse = 0;
        (void)contact;
    }
}

void PhysicsWorld::AttachPending() {
    for (size_t i = 0; i < colliders.size(); ++i)
        if (!colliders[i]->fixture) colliders[i]->Attach();
}

void PhysicsWorld::StepSimulation(float dt) { world->Step(dt, velocityIterations, positionIterations); }

void PhysicsWorld::FinishStep(float dt) {
    for (Rigidbody* rb : bodies) rb->AfterStep();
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
    record.firstRelativeVelocity = RelativeVelocity(contact, ContactPointOf(contact));
    touching[contact] = record;
    order.push_back(contact);
}

void PhysicsWorld::OnContactEnd(b2Contact* contact) {
    auto it = touching.find(contact);
    if (it == touching.end()) return;
    ContactRecord record = it->second;
    touching.erase(it);
    std::erase(order, contact);
    if (record.begunThisStep) QueueEvent(EventKind::begin, nullptr, record);
    QueueEvent(EventKind::end, nullptr, record);
}

void PhysicsWorld::OnPostSolve(b2Contact* contact, float normalImpulse) {
    if (auto it = touching.find(contact); it != touching.end()) it->second.normalImpulse += normalImpulse;
}

void PhysicsWorld::QueueEvent(EventKind kind, b2Contact* contact, const ContactRecord& record) {
    glm::vec2 relative = record.firstRelativeVelocity;
    if (kind != EventKind::begin && contact) relative = RelativeVelocity(contact, ContactPointOf(contact));
    ContactEvent event{kind, record, {}, {}};
    if (!record.sensor) {
        event.forA = MakeCollision(record.a, record.b, contact, relative, record.normalImpulse, -1);
        event.forB = MakeCollision(record.b, record.a, contact, relative, record.normalImpulse, +1);
    }
    events.push_back(std::move(event));
}

void PhysicsWorld::QueueStays() {
    for (b2Contact* contact : order) {
        ContactRecord& record = touching[contact];
        QueueEvent(record.begunThisStep ? EventKind::begin : EventKind::stay, contact, record);
        record.begunThisStep = false;
    }
}

void PhysicsWorld::DeliverEvents() {
    std::vector<ContactEvent> due = std::move(events);
    events.clear();
    for (EventKind kind : {EventKind::begin, EventKind::stay, EventKind::end})
        for (const ContactEvent& event : due)
            if (event.kind == kind) Deliver(event);
}

void PhysicsWorld::Deliver(const ContactEvent& event) {
    const ContactRecord& r = event.record;
    if (r.sensor) {
        auto trigger = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
            ForEachReceiver(self, [&](Component& c) {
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
    collide(r.a, event.forA);
    collide(r.b, event.forB);
}

void PhysicsWorld::CheckJointBreaks(float dt) {
    std::vector<Joint*> breaking;
    for (Joint* j : joints)
        if (j->Overloaded(1 / dt)) breaking.push_back(j);
    std::vector<Ref<Joint>> alive(breaking.begin(), breaking.end());
    for (auto& j : alive)
        if (j) j->Break();
}

void PhysicsWorld::LateAdvance(float) {
    Engine* engine = Engine::CurrentOrNull();
    float alpha = engine ? std::clamp(engine->FixedStepAlpha(), 0.0f, 1.0f) : 1.0f;
    for (Rigidbody* rb : bodies) rb->UpdateRenderPose(alpha);
}

}  // namespace engine
