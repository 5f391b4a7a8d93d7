// Bodies and transforms: falling, teleports, activation, forces and their modes, kinematics.
#include <cmath>

#include <algorithm>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PolygonCollider.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace physics_test {
namespace {

class BodyTest : public PhysicsTestWorld {};

TEST_F(BodyTest, FallingBodyMovesItsTransformAsGravityDictates) {
    SceneObject* ball = Ball({0, 10});
    Step(50);  // one second
    // Semi-implicit Euler: y = 10 - g·dt²·n(n+1)/2.
    float expected = 10 - 9.81f * dt * dt * 50 * 51 / 2;
    // With dt = 0.02 the drop is 9.81 * 0.0004 * 1275, about 5.003, so the ball is near 4.997. The
    // exact parabola gives 5.095, well outside the tolerance, so this pins down the integration
    // method.
    EXPECT_NEAR(ball->transform.Position().y, expected, 1e-3f);
    EXPECT_NEAR(Body(ball)->velocity().y, -9.81f, 1e-3f);
}

TEST_F(BodyTest, WritingTheTransformTeleportsTheBody) {
    SceneObject* ball = Ball({0, 10});
    // Without gravity, any change of position comes from the transform writes.
    Body(ball)->useGravity = false;
    // Puts the body into the simulation first, so the writes below move an existing body instead
    // of setting where it starts.
    Step();
    ball->transform.SetPosition({5, 3, 0});
    ball->transform.SetAngle(30);
    Step();
    EXPECT_NEAR(Body(ball)->position().x, 5, 1e-4f);
    EXPECT_NEAR(Body(ball)->position().y, 3, 1e-4f);
    EXPECT_NEAR(Body(ball)->rotation(), 30, 1e-3f);
    // Moving the parent moves the body too.
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* child = Ball({1, 0});
    child->SetParent(parent);
    Body(child)->useGravity = false;
    Step();
    // The child's own local position stays (1, 0); only its world position changes, which the step
    // must notice.
    parent->transform.SetLocalPosition({0, 20, 0});
    Step();
    EXPECT_NEAR(Body(child)->position().y, 20, 1e-4f);
    // So does moving an object put above the body after it joined the simulation.
    SceneObject* grandparent = engine.CreateObject("grandparent");
    grandparent->transform.SetLocalPosition({0, -5, 0});
    Step();
    // With false the parent keeps its local (0, 20) instead of its world place, so the child drops
    // to 20 - 5 = 15.
    parent->SetParent(grandparent, false);
    Step();
    EXPECT_NEAR(Body(child)->position().y, 15, 1e-4f);
    // Replaces (0, -5), so both axes change: x is 3 + 1 = 4 and y is back at 0 + 20.
    grandparent->transform.SetLocalPosition({3, 0, 0});
    Step();
    EXPECT_NEAR(Body(child)->position().x, 4, 1e-4f);
    EXPECT_NEAR(Body(child)->position().y, 20, 1e-4f);
}

TEST_F(BodyTest, ChildColliderBelongsToTheBodyAboveAndSetsNoMassOfItsOwn) {
    SceneObject* root = engine.CreateObject("root");
    root->transform.SetLocalPosition({0, 5, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = 3;
    SceneObject* part = engine.CreateObject("part", root);
    part->transform.SetLocalPosition({1, 0, 0});
    // The part has no Rigidbody of its own, so its shape joins the nearest one above, on root.
    auto* box = part->AddComponent<BoxCollider>();
    Step();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1, 1e-4f) << "the shape sits one metre right of the body";
    // A collider with no body above it is static: the ball rests on it.
    SceneObject* shelf = engine.CreateObject("shelf");
    // A box 0.2 high centred at 0 has its top at 0.1, and the ball's radius of 0.25 puts its
    // centre at 0.35. The ball starts at x = -1.5, over the shelf but clear of the part that falls
    // at x = 1.
    shelf->AddComponent<BoxCollider>()->size = {4, 0.2f};
    SceneObject* ball = Ball({-1.5f, 1});
    Step(100);
    EXPECT_NEAR(ball->transform.Position().y, 0.1f + 0.25f, 0.02f);
}

TEST_F(BodyTest, DeactivationTakesTheBodyOutAndActivationPutsItBackAtItsTransform) {
    Ground();
    SceneObject* box = engine.CreateObject("box");
    box->transform.SetLocalPosition({0, 0.5f, 0});
    box->AddComponent<Rigidbody>();
    box->AddComponent<BoxCollider>();
    SceneObject* ball = Ball({0, 3});
    box->SetActive(false);
    EXPECT_FALSE(Body(box)->InSimulation());
    // A fall of 2.75 metres takes about 0.75 seconds, or 38 steps, so 60 leave time to settle.
    Step(60);
    EXPECT_NEAR(ball->transform.Position().y, 0.25f, 0.02f) << "the ball falls through where the box was";
    // Moved while out of the simulation: activation must read the transform as it is now, not the
    // place the body left.
    box->transform.SetLocalPosition({10, 0.5f, 0});
    box->SetActive(true);
    EXPECT_TRUE(Body(box)->InSimulation());
    // Checked before any step, so activation alone has to place the body.
    EXPECT_NEAR(Body(box)->position().x, 10, 1e-4f);
    Step(10);
    EXPECT_NEAR(box->transform.Position().y, 0.5f, 0.02f) << "back on the ground, at its new place";
}

TEST_F(BodyTest, ForcesAddedBetweenStepsAccumulateUntilTheNextStep) {
    SceneObject* ball = Ball({0, 0}, 0.25f, 2);
    Body(ball)->useGravity = false;
    Step();
    // Half of a 0.02 second step. The next frame of 0.01 completes it, so the force is added
    // between two steps.
    engine.Frame(0.01);  // no step yet
    Body(ball)->AddForce({10, 0, 0});
    engine.Frame(0.01);  // the step runs after this frame's fixed updates
    // One push gives 10 * 0.02 / 2 = 0.1.
    EXPECT_NEAR(Body(ball)->velocity().x, 10 * dt / 2, 1e-5f);
    Body(ball)->AddForce({10, 0, 0});
    Body(ball)->AddForce({10, 0, 0});
    Step();
    // Two more pushes before a single step add 0.2, for 0.3 in all.
    EXPECT_NEAR(Body(ball)->velocity().x, 3 * 10 * dt / 2, 1e-5f);
    Step();
    EXPECT_NEAR(Body(ball)->velocity().x, 3 * 10 * dt / 2, 1e-5f) << "forces last one step";
}

TEST_F(BodyTest, ABodyOutOfTheSimulationFeelsOnlyWhatWasAddedSinceTheLastStep) {
    // One ball pushed every frame while inactive, one pushed only in the frame both come back:
    // each feels one push at its first step, whether it was added before or after activation.
    SceneObject* held = Ball({0, 0});
    // Two metres apart with a radius of 0.25, the balls cannot touch and disturb each other's
    // speed.
    SceneObject* fresh = Ball({2, 0});
    auto push = [](SceneObject* o) {
        Body(o)->AddForce({4, 0, 0});
        Body(o)->AddTorque({0, 0, 0.5f});
    };
    for (SceneObject* o : {held, fresh}) {
        Body(o)->useGravity = false;
        o->SetActive(false);
    }
    // Steps go on while held is inactive, and each must drop the push that came before it.
    for (int frame = 0; frame < 30; ++frame) {
        push(held);
        Step();
    }
    // held is pushed before it is activated and fresh after, to cover both orders within the same
    // frame.
    push(held);
    held->SetActive(true);
    fresh->SetActive(true);
    push(fresh);
    Step();
    // One push gives 4 * 0.02 = 0.08; had all 31 been kept, held would reach 2.48.
    EXPECT_NEAR(Body(fresh)->velocity().x, 4 * dt, 1e-5f) << "the push in the frame it joins lands";
    EXPECT_GT(Body(fresh)->angularVelocity().z, 0);
    EXPECT_NEAR(Body(held)->velocity().x, Body(fresh)->velocity().x, 1e-5f) << "no pile of 31 frames' pushes";
    EXPECT_NEAR(Body(held)->angularVelocity().z, Body(fresh)->angularVelocity().z, 1e-5f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expectedVelocity;  // after one step, mass 2, push 4
    };
    // The expected speeds are 0.04, 0.08, 2 and 4: force and impulse are divided by the mass,
    // while force and acceleration are multiplied by the step time.
    for (Case c : {Case{ForceMode::force, 4 * dt / 2}, Case{ForceMode::acceleration, 4 * dt},
                   Case{ForceMode::impulse, 4.0f / 2}, Case{ForceMode::velocityChange, 4}}) {
        SceneObject* ball = Ball({0, 0}, 0.25f, 2);
        Body(ball)->useGravity = false;
        Step();
        Body(ball)->AddForce({4, 0, 0}, c.mode);
        Body(ball)->AddTorque({0, 0, 0.5f}, c.mode);
        Step();
        EXPECT_NEAR(Body(ball)->velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
        // Only the sign is checked, since for two of the modes the size depends on the ball's
        // moment of inertia.
        EXPECT_GT(Body(ball)->angularVelocity().z, 0) << static_cast<int>(c.mode);
        // Every case puts its ball at the same spot, so this one must leave before the next
        // arrives.
        ball->SetActive(false);
    }
}

TEST_F(BodyTest, AngularSpeedIsCappedByMaxAngularVelocity) {
    SceneObject* ball = Ball({0, 0});
    Body(ball)->useGravity = false;
    Body(ball)->maxAngularVelocity = 12.5f;
    Step();
    // velocityChange ignores inertia, so this asks for a speed far beyond the cap of 12.5 whatever
    // the ball's shape.
    Body(ball)->AddTorque({0, 0, 1000}, ForceMode::velocityChange);
    Step();
    EXPECT_LE(Body(ball)->angularVelocity().z, 12.5f);
    EXPECT_GT(Body(ball)->angularVelocity().z, 12.4f) << "capped, then only the angular drag acts";
}

TEST_F(BodyTest, KinematicBodyIgnoresGravityUntilSwitchedAndPhysicsMovesPushOthers) {
    Ground();
    SceneObject* ball = Ball({0, 3});
    Body(ball)->isKinematic = true;
    Step(20);
    EXPECT_NEAR(ball->transform.Position().y, 3, 1e-5f);
    // Switched while in the simulation: the same body must start to fall without being added
    // again.
    Body(ball)->isKinematic = false;
    Step(60);
    EXPECT_NEAR(ball->transform.Position().y, 0.25f, 0.02f);

    // A kinematic paddle moved by MovePosition arrives in one step and shoves the ball.
    SceneObject* paddle = engine.CreateObject("paddle");
    paddle->transform.SetLocalPosition({-1, 0.5f, 0});
    auto* rb = paddle->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    paddle->AddComponent<BoxCollider>()->size = {0.2f, 1};
    // The paddle joins the simulation at its starting place before its first move.
    Step();
    for (int i = 1; i <= 10; ++i) {
        rb->MovePosition({-1 + 0.1f * i, 0.5f, 0});
        Step();
        EXPECT_NEAR(paddle->transform.Position().x, -1 + 0.1f * i, 1e-4f);
    }
    // The paddle's centre ends at 0, so its front face is at 0.1. A ball of radius 0.25 in front
    // of it must then be centred near 0.35 or further; 0.25 leaves some slack.
    EXPECT_GT(ball->transform.Position().x, 0.25f) << "the paddle pushed the ball";
}

TEST_F(BodyTest, RenderPoseIsInterpolatedBetweenTheLastTwoSteps) {
    SceneObject* ball = Ball({0, 0});
    Body(ball)->useGravity = false;
    Step();
    Body(ball)->SetVelocity({1, 0, 0});
    Step();  // x = 0.02
    engine.Frame(0.01);  // half a step past it, no step
    ASSERT_TRUE(ball->transform.renderPose.has_value());
    EXPECT_NEAR(ball->transform.renderPose->position.x, 0.01f, 1e-4f) << "halfway from 0 to 0.02";
    EXPECT_NEAR(ball->transform.Position().x, 0.02f, 1e-4f) << "the transform holds the last step";
    // Blending towards a jump would draw the ball sliding across the gap to 3, so the write must
    // end the interpolation.
    ball->transform.SetPosition({3, 0, 0});
    // Together with the 0.01 above this is still less than one step, so the render pose must go
    // without waiting for a step.
    engine.Frame(0.005);
    EXPECT_FALSE(ball->transform.renderPose.has_value()) << "a body moved by code is drawn where it is";
    Body(ball)->isKinematic = true;
    Step();
    EXPECT_FALSE(ball->transform.renderPose.has_value()) << "kinematic bodies are drawn where they are";
}

TEST_F(BodyTest, ShapesOfEveryKindCollideWithTheGround) {
    Ground();
    // The callback runs after the position and the Rigidbody are set, so it can add the collider
    // and also change the place, as the polygon does to stay clear of the capsule.
    auto drop = [&](const char* name, auto add) {
        SceneObject* o = engine.CreateObject(name);
        o->transform.SetLocalPosition({0, 2, 0});
        o->AddComponent<Rigidbody>();
        add(o);
        return o;
    };
    SceneObject* capsule = drop("capsule", [](SceneObject* o) {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.1f;
        // The height includes the round ends, so a standing capsule has its centre at 0.5 and a
        // fallen one at its radius, 0.1.
        c->height = 1;
    });
    SceneObject* polygon = drop("polygon", [](SceneObject* o) {
        o->transform.SetLocalPosition({3, 2, 0});
        // The flat side lies at the object's own y = 0, so at rest the object's position is level
        // with the ground.
        o->AddComponent<PolygonCollider>()->points = {{-0.5f, 0}, {0.5f, 0}, {0, 0.5f}};
    });
    Step(150);
    // A standing capsule rests on its round end, or it fell over onto its side.
    float y = capsule->transform.Position().y;
    EXPECT_TRUE(std::abs(y - 0.5f) < 0.02f || std::abs(y - 0.1f) < 0.02f) << y;
    EXPECT_NEAR(polygon->transform.Position().y, 0, 0.02f);
}

TEST_F(BodyTest, ShapesThatCanNotBeBuiltAreLeftOutWithALogLine) {
    LogCapture log;
    SceneObject* o = engine.CreateObject("flat");
    o->AddComponent<Rigidbody>();
    auto* polygon = o->AddComponent<PolygonCollider>();
    // Three points on one line enclose no area, so no shape can be made from them.
    polygon->points = {{0, 0}, {1, 0}, {2, 0}};
    Step(5);
    EXPECT_FALSE(polygon->InSimulation());
    // Five steps and one line: the refused collider must not be tried and reported again each
    // step.
    EXPECT_EQ(log.Count("PolygonCollider on flat has no area: left out of the simulation"), 1);
    polygon->points.push_back({1, 1});
    // The fourth point gives the outline an area, and switching the collider off and on makes it
    // be built again from the new points.
    polygon->SetEnabled(false);
    polygon->SetEnabled(true);
    Step();
    EXPECT_TRUE(polygon->InSimulation());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

class OutlineTest : public PhysicsTestWorld {};

TEST_F(OutlineTest, EveryShapeAndJointHasAnOutlineForTheOverlay) {
    SceneObject* ground = Ground(0, 4);
    (void)ground;
    SceneObject* ball = Ball({0, 2}, 0.5f);
    // The anchor is 0.5 above the centre, at the top of the ball. No connectedBody is set, and the
    // joint must still get an outline.
    ball->AddComponent<HingeJoint>()->anchor = {0, 0.5f, 0};
    Step();
    std::vector<PhysicsWorld::ShapeKind> kinds;
    // Starts below the expected 0, so the last check fails if no ground outline is reported.
    float groundTop = -1;
    physics->ForEachOutline([&](const std::vector<glm::vec2>& points, PhysicsWorld::ShapeKind kind) {
        kinds.push_back(kind);
        if (kind == PhysicsWorld::ShapeKind::staticShape) {
            for (auto p : points) groundTop = std::max(groundTop, p.y);
        }
        if (kind == PhysicsWorld::ShapeKind::body) {
            // The body's outline must follow the ball: every point lies one radius from its
            // present centre.
            for (auto p : points) EXPECT_NEAR(glm::distance(p, glm::vec2(ball->transform.Position())), 0.5f, 1e-3f);
        }
    });
    // Sorting makes the check independent of the order in which outlines are visited. The expected
    // list must therefore keep the order of the enumeration, and it also requires exactly one
    // outline of each kind.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<PhysicsWorld::ShapeKind>{PhysicsWorld::ShapeKind::staticShape,
                                                            PhysicsWorld::ShapeKind::body,
                                                            PhysicsWorld::ShapeKind::joint}));
    EXPECT_NEAR(groundTop, 0, 1e-4f);
}

}  // namespace
}  // namespace physics_test
