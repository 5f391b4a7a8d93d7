// Contact and trigger reports, their values and timing, layer filtering, and queries.
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace physics_test {
namespace {

// Builds small scenes, steps them a fixed number of times, and checks what physics tells game
// code, either through callbacks or through direct queries. ContactRecorder sits on one or both
// objects of a pair; it copies each Collision it is handed and counts trigger calls, so a test can
// step first and compare afterwards. Lists and counters are never cleared, which is why tests save
// a count before stepping and check the difference. The query tests use no recorder and ask
// Physics or a collider for the answer directly.
struct ContactRecorder : Component {
    std::vector<Collision> begins, stays, ends;
    int enters = 0, triggerStays = 0, exits = 0;
    // Makes the begin handler switch off its own object while contacts are still being reported.
    // The report is stored first, so it survives the deactivation.
    bool deactivateOnBegin = false;
    void OnCollisionBegin(const Collision& c) override {
        begins.push_back(c);
        if (deactivateOnBegin) sceneObject().SetActive(false);
    }
    void OnCollisionStay(const Collision& c) override { stays.push_back(c); }
    void OnCollisionEnd(const Collision& c) override { ends.push_back(c); }
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

class ContactTest : public PhysicsTestWorld {};

// The ball's lowest point starts exactly 1.25 m above the ground, so the drop height is also the
// gap. Forty steps cover the 25 of the fall and leave some for resting contact.
TEST_F(ContactTest, DropReportMatchesTheHandComputedImpact) {
    SceneObject* ground = Ground();
    ground->tag = "ground";
    auto* groundLog = ground->AddComponent<ContactRecorder>();
    const float mass = 2, radius = 0.25f, drop = 1.25f;
    SceneObject* ball = Ball({0, drop + radius}, radius, mass);
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    Step(40);
    // Asserted, not expected: the lines below index element 0, which would be out of range if no
    // contact had begun.
    ASSERT_EQ(ballLog->begins.size(), 1u);
    ASSERT_EQ(groundLog->begins.size(), 1u);
    const Collision& hit = ballLog->begins[0];
    // Free fall in steps of dt: touch after n steps with n(n+1)·g·dt²/2 >= drop (n = 25).
    const float g = 9.81f;
    // With dt = 0.02, n = 24 gives 1.177 m and n = 25 gives 1.275 m, so the loop stops at 25.
    // Using the stepped sum instead of the smooth formula keeps the expected speed in line with
    // how the solver integrates.
    int n = 0;
    while (n * (n + 1) * g * dt * dt / 2 < drop) ++n;
    float speed = g * dt * n;  // 4.905 m/s, near sqrt(2·g·drop) = 4.95
    // Relative velocity is the other side's minus the receiver's own: 0 - (-4.905) = +4.905 for
    // the ball, and the opposite sign in the ground's report.
    EXPECT_NEAR(hit.relativeVelocity.y, speed, 0.05f) << "the ground comes up at the ball";
    EXPECT_NEAR(hit.relativeVelocity.x, 0, 1e-4f);
    // No bounce: the impulse stops the fall, m·v, plus at most one step of gravity.
    EXPECT_NEAR(hit.impulse.y, mass * speed + mass * g * dt / 2, mass * g * dt / 2 + 0.05f);
    ASSERT_FALSE(hit.contacts().empty());
    EXPECT_NEAR(hit.contacts()[0].normal.y, 1, 1e-4f) << "normal points from the ground to the ball";
    EXPECT_NEAR(hit.contacts()[0].point.y, 0, 0.02f);
    EXPECT_EQ(hit.gameObject.get(), ground);
    EXPECT_EQ(hit.otherTag, "ground");
    EXPECT_EQ(hit.otherLayer, Layer("Ground"));
    // The ground has no Rigidbody, so the ball's report carries none. The ground's report names
    // the ball's body, so a handler must expect null here.
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    // The ground's view is the mirror image.
    const Collision& seen = groundLog->begins[0];
    EXPECT_NEAR(seen.relativeVelocity.y, -speed, 0.05f);
    EXPECT_NEAR(seen.contacts()[0].normal.y, -1, 1e-4f);
    EXPECT_NEAR(seen.impulse.y, -hit.impulse.y, 1e-4f);
    EXPECT_EQ(seen.rigidbody.get(), Body(ball));
    // Resting: a stay every step, carrying the weight of one step.
    size_t before = ballLog->stays.size();
    // Ten steps must add exactly ten stays. Each one carries m·g·dt = 2 · 9.81 · 0.02 = 0.392, the
    // impulse that cancels one step of gravity.
    Step(10);
    EXPECT_EQ(ballLog->stays.size(), before + 10);
    EXPECT_NEAR(ballLog->stays.back().impulse.y, mass * g * dt, 0.01f);
    // Lifted off: one end.
    ball->transform.SetPosition({0, 3, 0});
    // The end is reported by the step after the move, when the pair is found apart. Both sides get
    // one.
    Step();
    EXPECT_EQ(ballLog->ends.size(), 1u);
    EXPECT_EQ(groundLog->ends.size(), 1u);
}

// The box reaches from -0.5 to 0.5 and the ball adds 0.1 on each side, so they overlap while the
// centre is between -0.6 and 0.6. From -2 that is entry after about 35 steps and exit after about
// 65, well inside the 150 steps of the loop.
TEST_F(ContactTest, TriggerReportsEnterThenOneStayPerStepThenExit) {
    SceneObject* zone = engine.CreateObject("zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {1, 1};
    box->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactRecorder>();
    SceneObject* ball = Ball({-2, 0}, 0.1f);
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    Body(ball)->useGravity = false;
    Step();
    Body(ball)->SetVelocity({2, 0, 0});  // 4 cm per step: crosses 1.2 m of overlap in 30 steps
    int inside = 0;
    for (int i = 0; i < 150; ++i) {
        int staysBefore = zoneLog->triggerStays;
        // More enters than exits means the ball is inside. Comparing this before and after the
        // step tells a full step inside from one on which the ball crossed the edge.
        bool wasInside = zoneLog->enters > zoneLog->exits;
        Step();
        bool isInside = zoneLog->enters > zoneLog->exits;
        if (wasInside && isInside) {
            ++inside;
            EXPECT_EQ(zoneLog->triggerStays, staysBefore + 1) << "step " << i;
        } else {
            EXPECT_EQ(zoneLog->triggerStays, staysBefore) << "no stay on the step of entry or exit";
        }
    }
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->exits, 1);
    // One step of slack, because entry and exit need not fall exactly on a step boundary.
    EXPECT_NEAR(inside, 30, 1);
    EXPECT_EQ(ballLog->enters, 1) << "both sides hear of it";
    EXPECT_EQ(ballLog->triggerStays, zoneLog->triggerStays);
    EXPECT_TRUE(ballLog->begins.empty()) << "a trigger never collides";
    EXPECT_NEAR(Body(ball)->velocity().x, 2, 1e-4f);
}

// Deactivation inside the handler already ends the contact for the ground. Destroying the inactive
// ball later must not report a second end, so the count is checked again after five more steps.
TEST_F(ContactTest, HandlerMayDeactivateItsObjectAndTheOtherSideHearsTheEnd) {
    SceneObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactRecorder>();
    SceneObject* ball = Ball({0, 1});
    ball->AddComponent<ContactRecorder>()->deactivateOnBegin = true;
    Step(40);
    EXPECT_FALSE(ball->ActiveSelf());
    EXPECT_EQ(groundLog->begins.size(), 1u);
    EXPECT_EQ(groundLog->ends.size(), 1u);
    engine.Destroy(ball);
    Step(5);
    EXPECT_EQ(groundLog->ends.size(), 1u);
}

TEST_F(ContactTest, LayerMatrixFiltersContacts) {
    // content/layers.json: PlayerLimb ignores PlayerLimb, collides with Ground; Obstacle meets Obstacle.
    Ground(0, 100, "Ground");
    // Two columns 3 m apart keep the pairs from touching. Each upper ball starts at y = 2: it ends
    // at 0.25 if it passes through the lower one, or at 0.25 + 0.5 = 0.75 if it lands on top.
    SceneObject* lower = Ball({0, 0.25f}, 0.25f, 1, "PlayerLimb");
    SceneObject* upper = Ball({0, 2}, 0.25f, 1, "PlayerLimb");
    SceneObject* enemy = Ball({3, 0.25f}, 0.25f, 1, "Obstacle");
    SceneObject* onEnemy = Ball({3, 2}, 0.25f, 1, "Obstacle");
    Step(100);
    EXPECT_NEAR(lower->transform.Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(upper->transform.Position().y, 0.25f, 0.02f) << "fell through its own layer";
    EXPECT_NEAR(enemy->transform.Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(onEnemy->transform.Position().y, 0.75f, 0.02f) << "stacked: Obstacle collides with itself";
}

TEST_F(ContactTest, CollidersOfOneGroupNeverCollideWithEachOtherOnly) {
    // Default collides with itself: the group alone keeps its members apart.
    Ground(0, 100, "Ground");
    // Groups are negative because Box2D never lets two shapes with the same negative group index
    // collide, whatever their layers say. Each call must give a new number, or unrelated objects
    // would pass through each other.
    int16_t group = physics->NewCollisionGroup();
    EXPECT_LT(group, 0);
    EXPECT_NE(physics->NewCollisionGroup(), group) << "every group is new";
    SceneObject* lower = Ball({0, 0.25f}, 0.25f, 1, "Default");
    SceneObject* upper = Ball({0, 2}, 0.25f, 1, "Default");
    SceneObject* stranger = Ball({0, 4}, 0.25f, 1, "Default");
    lower->GetComponent<Collider>()->SetCollisionGroup(group);  // before it enters the simulation
    Step();
    // Set after a step has run, so the change must reach a shape that is already simulated. The
    // ball has fallen only about 4 mm by then and is still far above its mate.
    upper->GetComponent<Collider>()->SetCollisionGroup(group);  // after
    Step(150);
    EXPECT_NEAR(upper->transform.Position().y, 0.25f, 0.02f) << "fell through its group mate";
    EXPECT_NEAR(stranger->transform.Position().y, 0.75f, 0.02f) << "outside the group it collides";
}

// The collider is on the child and the Rigidbody on the parent, so the report has to climb from
// the shape to the body's object. The shape starts 0.25 m above the ground and has long landed
// after 60 steps.
TEST_F(ContactTest, StaysReachAHandlerOnTheBodyAboveAChildCollider) {
    Ground();
    SceneObject* body = engine.CreateObject("body");
    body->transform.SetLocalPosition({0, 0.5f, 0});
    body->AddComponent<Rigidbody>();
    auto* log = body->AddComponent<ContactRecorder>();
    SceneObject* shape = engine.CreateObject("shape", body);
    shape->AddComponent<CircleCollider>()->radius = 0.25f;
    Step(60);
    ASSERT_EQ(log->begins.size(), 1u);
    size_t before = log->stays.size();
    Step(5);
    EXPECT_EQ(log->stays.size(), before + 5);
}

TEST_F(ContactTest, OverlapQueriesFindShapesWithinReachOnMaskedLayers) {
    SceneObject* ground = Ground(0, 10, "Ground");
    SceneObject* ball = Ball({0, 2}, 0.5f, 1, "Grabbable");
    SceneObject* zone = engine.CreateObject("zone");
    zone->layer = Layer("Trigger");
    zone->transform.SetLocalPosition({4, 2, 0});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    // Sorts the names, so the checks don't depend on the order in which a query returns its
    // colliders. Duplicates stay visible, as nothing removes them.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> result;
        for (Collider* c : found) result.push_back(c->sceneObject().name);
        std::sort(result.begin(), result.end());
        return result;
    };
    using Names = std::vector<std::string>;
    // Found at once, before any step: queries bring new colliders in.
    EXPECT_EQ(names(Physics::OverlapCircle({0, 2.6f}, 0.2f)), Names{"ball"});
    // The ball's top is at 2.5. The circle above reaches down to 2.4 and finds it; this one stops
    // at 2.6 and misses.
    EXPECT_EQ(names(Physics::OverlapCircle({0, 2.8f}, 0.2f)), Names{});
    EXPECT_EQ(names(Physics::OverlapCircle({0, 0.75f}, 0.8f)), (Names{"ball", "ground"}));
    LayerMask groundOnly{Layers::GetMask({"Ground"})};
    EXPECT_EQ(names(Physics::OverlapCircle({0, 0.75f}, 0.8f, groundOnly)), Names{"ground"});
    // The capsule's lower edge is at 3.2 - 0.75 = 2.45, just under the ball's top at 2.5. The
    // trigger zone is found as well: overlap queries report triggers, unlike the ray below.
    EXPECT_EQ(names(Physics::OverlapCapsule({0, 3.2f}, {4, 3.2f}, 0.75f)), (Names{"ball", "zone"}));
    LayerMask grabbable{Layers::GetMask({"Grabbable"})};
    EXPECT_EQ(names(Physics::OverlapCapsule({0, 3.2f}, {4, 3.2f}, 0.75f, grabbable)), Names{"ball"});

    auto hit = Physics::Raycast({4, 5}, {0, -1}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->sceneObject().name, "ground") << "a ray passes through triggers";
    EXPECT_NEAR(hit->distance, 5, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
    // The ray runs at x = 4, clear of the ball, and the mask leaves out the ground, so nothing is
    // hit.
    EXPECT_FALSE(Physics::Raycast({4, 5}, {0, -1}, 10, grabbable).has_value());
    (void)ground;
    (void)ball;
}

// Queries skip the layers no collider is on: a collider must be found on its layer through every
// way it leaves the simulation and comes back.
TEST_F(ContactTest, AQueryFindsALayersColliderAfterItLeavesAndComesBack) {
    LayerMask grabbable{Layers::GetMask({"Grabbable"})};
    // Runs a fresh query on each call. No step is taken until the ball is destroyed, so it can't
    // fall away from the probe and a zero means it has left the simulation.
    auto found = [&] { return Physics::OverlapCircle({0, 2}, 0.1f, grabbable).size(); };
    SceneObject* ball = Ball({0, 2}, 0.5f, 1, "Grabbable");
    EXPECT_EQ(found(), 1u);
    auto* collider = ball->GetComponent<CircleCollider>();
    collider->SetEnabled(false);
    EXPECT_EQ(found(), 0u);
    collider->SetEnabled(true);
    EXPECT_EQ(found(), 1u);
    Body(ball)->SetEnabled(false);  // the collider waits for its body
    EXPECT_EQ(found(), 0u);
    Body(ball)->SetEnabled(true);
    EXPECT_EQ(found(), 1u);
    ball->SetActive(false);
    EXPECT_EQ(found(), 0u);
    ball->SetActive(true);
    EXPECT_EQ(found(), 1u);
    engine.Destroy(ball);
    Step();
    EXPECT_EQ(found(), 0u);
    // A new ball on a layer that has just become empty must be found again.
    Ball({0, 2}, 0.5f, 1, "Grabbable");
    EXPECT_EQ(found(), 1u);
}

// The box is centred on (1, 1) with size 2, so it covers 0 to 2 on both axes. A point beside it
// projects onto a face, (5, 1.5) to (2, 1.5); one past both faces goes to the corner, (4, 4) to
// (2, 2); one inside comes back unchanged.
TEST_F(ContactTest, ClosestPointLiesOnTheSurfaceOrIsThePointInside) {
    SceneObject* box = engine.CreateObject("box");
    box->transform.SetLocalPosition({1, 1, 0});
    auto* collider = box->AddComponent<BoxCollider>();
    collider->size = {2, 2};
    Step();
    glm::vec3 outside = collider->ClosestPoint({5, 1.5f, 0});
    EXPECT_NEAR(outside.x, 2, 0.011f);  // Box2D's polygon skin is 1 cm
    EXPECT_NEAR(outside.y, 1.5f, 1e-3f);
    glm::vec3 corner = collider->ClosestPoint({4, 4, 0});
    EXPECT_NEAR(corner.x, 2, 0.011f);
    EXPECT_NEAR(corner.y, 2, 0.011f);
    glm::vec3 inside = collider->ClosestPoint({0.5f, 0.5f, 0});
    EXPECT_EQ(inside, glm::vec3(0.5f, 0.5f, 0));
}

}  // namespace
}  // namespace physics_test
