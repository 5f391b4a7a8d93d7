// Springs, ropes, swings, the zipline and TNT crates in a real physics world.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/fx/ColorTweens.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SliderJoint.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/Text.h"
#include "game/level_objects/RegisterLevelObjects.h"
#include "game/level_objects/Ressort.h"
#include "game/level_objects/RessortPlatform.h"
#include "game/level_objects/Rope.h"
#include "game/level_objects/Swings.h"
#include "game/level_objects/Tnt.h"
#include "game/level_objects/Zipline.h"
#include "game/level_objects/ZiplineAnchor.h"

using namespace engine;

namespace {

// Shared fixture: a fresh engine with a physics world for each test, stepped by hand at 0.02 s,
// plus helpers that build small object trees in code. Most tests set the component fields
// themselves, then take a step so the components can set themselves up before anything is checked.
class JointedObjectsTest : public ::testing::Test {
protected:
    JointedObjectsTest() {
        Preferences::OpenInMemory();
        physics = engine.AddSystem(std::make_unique<PhysicsWorld>());
        // 80 steps are 1.6 s. An anchor refuses a hand-over within 1.5 s of its last attempt, so
        // at a clock near zero even a first one could be refused.
        Step(80);  // game time past the first hand-over delay of the anchors
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(0.02);
    }
    static int Layer(const char* name) { return Layers::NameToLayer(name); }
    // A mask holds one bit per layer index, so this matches exactly the named layer.
    static LayerMask Mask(const char* name) { return {1u << Layer(name)}; }
    Rigidbody* Body(SceneObject* o, bool kinematic, float mass = 1) {
        auto* body = o->AddComponent<Rigidbody>();
        body->isKinematic = kinematic;
        body->mass = mass;
        return body;
    }
    SceneObject* Object(const char* name, glm::vec2 at, SceneObject* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        // The position is set in world space after parenting, so the coordinates in the tests are
        // world coordinates for child objects too.
        o->transform.SetPosition({at, 0});
        return o;
    }

    Engine engine;
    PhysicsWorld* physics = nullptr;
};

// ---- spring ----------------------------------------------------------------------------------

TEST_F(JointedObjectsTest, ASpringLaunchesReturnsAndRearmsOnItsCycle) {
    SceneObject* root = Object("Spring", {0, 0});
    auto* ressort = root->AddComponent<Ressort>();
    SceneObject* platform = Object("platform", {-1.5f, 0}, root);
    Body(platform, false);
    platform->AddComponent<BoxCollider>()->size = {3, 0.3f};
    auto* hinge = platform->AddComponent<HingeJoint>();
    // The platform is 3 wide and centred at x = -1.5, so a local anchor of 1.5 puts the hinge on
    // its right edge, at the root's origin.
    hinge->anchor = {1.5f, 0, 0};
    ressort->platformJoint = hinge;
    auto* trigger = platform->AddComponent<RessortPlatform>();
    trigger->ressortRoot = ressort;
    trigger->playerMask = Mask("PlayerLimb");
    // The contact is made by hand and passed straight to the handler. Only the layer is filled in,
    // so the cycle can be timed from an exact landing.
    Collision landing;
    landing.otherLayer = Layer("Enemy");
    trigger->OnCollisionBegin(landing);
    EXPECT_FALSE(ressort->activated) << "other layers never fire it";
    landing.otherLayer = Layer("PlayerLimb");
    trigger->OnCollisionBegin(landing);
    EXPECT_TRUE(ressort->activated);
    struct Phase {
        int steps;  // of 0.02 s since the landing
        bool motor;
        float force, velocity;
        bool activated;
    };
    int done = 0;
    // The four rows fall at 0.72, 0.78, 2.28 and 3.28 s: still waiting, launching, returning,
    // ready again. The return uses a quarter of the launch values with the sign turned: 1750 / 4 =
    // 437.5 and 450 / 4 = 112.5.
    for (Phase p : {Phase{36, false, 0, 0, true}, Phase{39, true, 1750, -450, true},
                    Phase{114, true, 437.5f, 112.5f, true}, Phase{164, false, 437.5f, 112.5f, false}}) {
        // Steps in the table count from the landing, so only the difference to the previous row is
        // run.
        Step(p.steps - done);
        done = p.steps;
        EXPECT_EQ(hinge->useMotor, p.motor) << p.steps;
        // The motor values are left unchecked before the launch, when the motor is off. At the end
        // it is off again, but still holds the values of the return.
        if (p.motor || !p.activated) {
            EXPECT_FLOAT_EQ(hinge->motor.force, p.force) << p.steps;
            EXPECT_FLOAT_EQ(hinge->motor.targetVelocity, p.velocity) << p.steps;
        }
        EXPECT_EQ(ressort->activated, p.activated) << p.steps;
        // Had this landing restarted the cycle at 0.78 s, the spring would still be activated in
        // the last row, at 3.28 s.
        if (p.steps == 39) trigger->OnCollisionBegin(landing);  // during the cycle: ignored
    }
    trigger->OnCollisionBegin(landing);
    EXPECT_TRUE(ressort->activated) << "ready again 3.25 s after the landing";
}

// ---- rope and swing --------------------------------------------------------------------------

class RopeTest : public JointedObjectsTest {
protected:
    // Builds a root with a plain anchor object and kinematic pieces of 0.5 m, placed end to end
    // downwards from y = 4.5. No joints are added, so released pieces fall freely. The pieces
    // exist before the Rope component, which fills ropePieces itself; a test must take a step
    // before reading that list.
    Rope* MakeRope(int pieces) {
        SceneObject* root = Object("Rope", {0, 5});
        Object("anchor", {0, 5}, root);
        for (int i = 0; i < pieces; ++i) {
            SceneObject* piece = Object("piece", {0, 4.5f - 0.5f * i}, root);
            Body(piece, true);
            piece->AddComponent<BoxCollider>()->size = {0.1f, 0.5f};
        }
        auto* rope = root->AddComponent<Rope>();
        rope->minMaxPiecesMass = {1, 5};
        // Both keys have slope 1, so the curve is the straight line from 0 to 1 and the masses are
        // easy to work out.
        rope->massCurve = AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
        return rope;
    }
};

TEST_F(RopeTest, PieceMassesAreGradedAlongTheCurve) {
    Rope* rope = MakeRope(4);
    Step();
    ASSERT_EQ(rope->ropePieces.size(), 4u);
    // Piece i of 4 is read at i / 4, which gives 1 + (5 - 1) * i / 4. The upper limit of 5 is
    // therefore not reached.
    float expected[] = {1, 2, 3, 4};  // the last piece is graded at 3/4, never at 1
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rope->ropePieces[i]->mass, expected[i]) << i;
}

TEST_F(RopeTest, AReleasedRopeFallsAndTheResetFreezesItAsAuthored) {
    Rope* rope = MakeRope(3);
    Step();
    glm::vec3 start = rope->ropePieces[2]->transform().localPosition();
    rope->ActivateRope();
    // 0.4 s of free fall under earth gravity is about 0.78 m, clear of the 0.5 m asked for below.
    Step(20);  // the unjointed pieces fall
    EXPECT_GT(glm::distance(rope->ropePieces[2]->transform().localPosition(), start), 0.5f);
    rope->ActivateRope();  // a second grab changes nothing
    EXPECT_TRUE(rope->activated);
    rope->LevelReset();
    EXPECT_FALSE(rope->activated);
    EXPECT_EQ(rope->ropePieces[2]->transform().localPosition(), start);
    // The extra steps show that the reset also stops the motion: a piece that was only moved back
    // would go on falling from its start position.
    Step(10);
    EXPECT_TRUE(rope->ropePieces[2]->isKinematic);
    EXPECT_NEAR(glm::distance(rope->ropePieces[2]->transform().localPosition(), start), 0, 1e-4f) << "frozen";

    // With the flag off, LevelReset must leave both the activated state and the fallen positions
    // as they are.
    rope->useLevelReset = false;
    rope->ActivateRope();
    Step(20);
    glm::vec3 fallen = rope->ropePieces[2]->transform().localPosition();
    rope->LevelReset();
    EXPECT_TRUE(rope->activated);
    EXPECT_EQ(rope->ropePieces[2]->transform().localPosition(), fallen);
}

TEST_F(RopeTest, ARopeWithoutPiecesLogsAndDoesNothing) {
    // The capture has to exist before the step, as that is when the rope looks for its pieces and
    // logs.
    LogCapture log;
    Rope* rope = MakeRope(0);
    Step();
    EXPECT_TRUE(log.Contains("Rope 'Rope' has no pieces: it can not be grabbed into motion"));
    // Both calls must cope with an empty list, since the log line does not stop a level from using
    // the rope.
    rope->ActivateRope();
    rope->LevelReset();
    EXPECT_TRUE(rope->ropePieces.empty());
}

TEST_F(JointedObjectsTest, ASwingIsFrozenUntilGrabbedAndFrozenAgainByTheReset) {
    SceneObject* root = Object("Swing", {0, 5});
    auto* swings = root->AddComponent<Swings>();
    SceneObject* rod = Object("rod", {0.5f, 3}, root);
    auto* body = Body(rod, true);
    rod->AddComponent<BoxCollider>()->size = {0.1f, 4};
    // The rod is 4 long and centred at y = 3, so the anchor at its top end puts the pivot at y =
    // 5, level with the root.
    rod->AddComponent<HingeJoint>()->anchor = {0, 2, 0};
    swings->swingsPieces = {body};
    Step();
    glm::vec3 start = rod->transform.localPosition();
    swings->ActivateSwings(true);
    EXPECT_FALSE(body->isKinematic);
    Step();  // dynamic from this step on
    // The impulse comes after one step, since the body was kinematic until just before and a
    // kinematic body does not react to forces.
    body->AddForce({5, 0, 0}, ForceMode::impulse);
    Step(25);
    EXPECT_GT(glm::distance(rod->transform.localPosition(), start), 0.1f) << "it swings";
    swings->LevelReset();
    EXPECT_TRUE(body->isKinematic);
    // Compared exactly: the reset has to write back the stored position, not steer the rod towards
    // it.
    EXPECT_EQ(rod->transform.localPosition(), start);
}

// ---- zipline ---------------------------------------------------------------------------------

class ZiplineTest : public JointedObjectsTest {
protected:
    // Anchors at (0, 0), (4, 0) and (8, -4): a flat segment, then one down at 45 degrees.
    void SetUp() override {
        SceneObject* root = Object("Zipline", {0, 0});
        zipline = root->AddComponent<Zipline>();
        glm::vec2 at[] = {{0, 0}, {4, 0}, {8, -4}};
        // The angle of the segment that leaves each anchor. The last anchor has no segment of its
        // own and repeats the one before.
        float direction[] = {0, -45, -45};
        for (int i = 0; i < 3; ++i) {
            SceneObject* a = Object("anchor", at[i], root);
            Body(a, true);
            auto* collider = a->AddComponent<CircleCollider>();
            collider->radius = 0.15f;
            auto* anchor = a->AddComponent<ZiplineAnchor>();
            anchor->anchorCollider = collider;
            anchor->ziplineRoot = zipline;
            anchor->ziplineDirection = RotationZ(direction[i]);
            SceneObject* segment = Object("segment", at[i], root);
            segment->transform.SetAngle(direction[i]);
            anchor->ziplineRope = segment;
            zipline->anchors.push_back(anchor);
        }
        // The links are set in a second pass because a next neighbour does not exist yet while the
        // anchors are being made. The first anchor keeps no previous neighbour and the last no
        // next one, which marks the ends of the line.
        for (int i = 0; i < 3; ++i) {
            if (i > 0) zipline->anchors[i]->prevNeighbour = zipline->anchors[i - 1];
            if (i < 2) zipline->anchors[i]->nextNeighbour = zipline->anchors[i + 1];
        }
        SceneObject* walker = Object("walker", {0.5f, 0}, root);
        walkerBody = Body(walker, true);
        // Without gravity the walker does not slide by itself, so the velocities a test reads come
        // from the test and the hand-over alone.
        walkerBody->useGravity = false;
        walker->AddComponent<CircleCollider>()->radius = 0.1f;
        auto* slider = walker->AddComponent<SliderJoint>();
        // The slider hangs on the first anchor's body. A hand-over swaps this body for the next
        // anchor's, and the tests read it to see which segment the walker is on.
        slider->connectedBody = zipline->anchors[0]->sceneObject().GetComponent<Rigidbody>();
        slider->autoConfigureConnectedAnchor = false;
        zipline->ziplineWalker = slider;
        for (auto& a : zipline->anchors) a->ziplineWalker = slider;
        SceneObject* handle = Object("handle", {0.5f, 0}, root);
        // A tilt other than zero lets the reset test tell a restored rotation from a cleared one.
        handle->transform.SetAngle(10);
        handleBody = Body(handle, true);
        zipline->ziplineHandle = handle;
        Step();
    }
    ZiplineAnchor& Anchor(int i) { return *zipline->anchors[i]; }
    Collider& ColliderOf(int i) { return *Anchor(i).anchorCollider; }

    Zipline* zipline = nullptr;
    Rigidbody* walkerBody = nullptr;
    Rigidbody* handleBody = nullptr;
};

// The middle anchor must be a trigger to let the walker through, while the two ends stay solid to
// stop it. The roles are already set by the step in SetUp, before the grab.
TEST_F(ZiplineTest, MiddleAnchorsAreTriggersAndAGrabSetsItRunning) {
    EXPECT_FALSE(ColliderOf(0).isTrigger);
    EXPECT_TRUE(ColliderOf(1).isTrigger);
    EXPECT_FALSE(ColliderOf(2).isTrigger);
    zipline->ActiveZipline();
    EXPECT_EQ(zipline->currentBlockAnchor.get(), &Anchor(0));
    EXPECT_FALSE(walkerBody->isKinematic);
    EXPECT_FALSE(handleBody->isKinematic);
}

TEST_F(ZiplineTest, HandOverGoesForwardOnlyKeepsTheSpeedAndSolidifiesThePassedAnchor) {
    zipline->ActiveZipline();
    Anchor(0).SwitchToNextAnchor();
    EXPECT_EQ(zipline->currentBlockAnchor.get(), &Anchor(0)) << "the first anchor never takes the walker";
    // Anchor 2 follows anchor 1, but the walker is still at anchor 0, so the hand-over has to be
    // refused.
    Anchor(2).SwitchToNextAnchor();
    EXPECT_EQ(zipline->currentBlockAnchor.get(), &Anchor(0)) << "no skipping ahead";
    walkerBody->SetVelocity({3, 4, 0});
    // Clears the last attempt. The clock stands at about 1.62 s, so the 1.5 s delay has passed and
    // only the order of the anchors decides.
    Anchor(1).lastSwitchTime = 0;
    Anchor(1).SwitchToNextAnchor();
    EXPECT_EQ(zipline->currentBlockAnchor.get(), &Anchor(1));
    // (3, 4) has length 5, and that length is turned onto the -45 degree segment, giving about
    // (3.54, -3.54). Projecting the velocity instead would leave a speed of only 0.71 and nearly
    // stop the walker at the bend.
    glm::vec3 v = walkerBody->velocity();
    EXPECT_NEAR(glm::length(v), 5, 1e-4f) << "the speed is kept";
    EXPECT_NEAR(v.x, 5 / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(v.y, -5 / std::sqrt(2.0f), 1e-4f) << "along the new segment";
    EXPECT_EQ(zipline->ziplineWalker->connectedBody.get(), Anchor(1).sceneObject().GetComponent<Rigidbody>());
    Step(20);  // 0.4 s
    EXPECT_TRUE(ColliderOf(1).isTrigger);
    // 26 steps make 0.52 s, just past the 0.5 s after which the anchor turns solid. Until then it
    // stays a trigger so that the walker can clear it.
    Step(6);
    EXPECT_FALSE(ColliderOf(1).isTrigger) << "solid 0.5 s after the pass";
    // Put back by hand so that the order of anchors is right again and only the delay, 0.52 s into
    // its 1.5 s, can refuse the hand-over.
    zipline->currentBlockAnchor = &Anchor(0);
    Anchor(1).SwitchToNextAnchor();
    EXPECT_EQ(zipline->currentBlockAnchor.get(), &Anchor(0)) << "refused within 1.5 s of the last attempt";
    zipline->currentBlockAnchor = &Anchor(1);
    // The delay is cleared and the previous anchor is the current one, so the refusal can only
    // come from this being the last anchor.
    Anchor(2).lastSwitchTime = 0;
    Anchor(2).SwitchToNextAnchor();
    EXPECT_EQ(zipline->currentBlockAnchor.get(), &Anchor(1)) << "the last anchor stops the walker, it takes it nowhere";
    EXPECT_EQ(zipline->ziplineWalker->connectedBody.get(), Anchor(1).sceneObject().GetComponent<Rigidbody>());
}

TEST_F(ZiplineTest, TheResetPutsWalkerAndHandleBackFrozen) {
    glm::quat startHandle = handleBody->transform().Rotation();
    zipline->ActiveZipline();
    Anchor(1).SwitchToNextAnchor();
    // 0.6 s is longer than the 0.5 s a passed anchor takes to turn solid, so the trigger check
    // below needs the reset to undo that too.
    Step(30);
    zipline->LevelReset();
    EXPECT_EQ(zipline->currentBlockAnchor.get(), &Anchor(0));
    EXPECT_TRUE(walkerBody->isKinematic);
    EXPECT_TRUE(handleBody->isKinematic);
    EXPECT_NEAR(glm::distance(walkerBody->transform().Position(), glm::vec3(0.5f, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(walkerBody->transform().Angle(), 0, 1e-3f);
    // The reset has to leave the handle under the zipline root again, wherever it was attached
    // during the ride.
    EXPECT_EQ(handleBody->transform().Parent(), &zipline->transform());
    EXPECT_NEAR(AngleOf(handleBody->transform().Rotation()), AngleOf(startHandle), 1e-3f);
    EXPECT_TRUE(ColliderOf(1).isTrigger);
    EXPECT_EQ(zipline->ziplineWalker->connectedBody.get(), Anchor(0).sceneObject().GetComponent<Rigidbody>());
}

// The shipped zipline, its cable turned as a level draws it (the template's walker stands at
// -17.354 degrees): the walker must ride the drawn first segment, not its template's slope,
// and so be handed over at the middle anchor.
TEST_F(JointedObjectsTest, AZiplineWalkerRidesItsDrawnCableAndIsHandedOver) {
    // The content roots and the three registrations must come before the build, which finds the
    // template and its components by name.
    Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterLevelObjectComponents();
    const float slope = -10;
    // The first segment is 8 m long at -10 degrees, ending near (7.88, -1.39). The second goes 8
    // right and 4 down from there, which is about -26.6 degrees.
    const glm::vec2 a1 = 8.0f * glm::vec2(std::cos(glm::radians(slope)), std::sin(glm::radians(slope)));
    const glm::vec2 a2 = a1 + glm::vec2(8, -4);
    const float second = glm::degrees(std::atan2(a2.y - a1.y, a2.x - a1.x));
    // Positions are relative to the root, with each rope piece centred halfway between its two
    // anchors. The last anchor repeats the second segment's angle.
    Json json = {{"template", "Level/Zipline"},
                 {"position", {3, 9}},
                 {"overrides",
                  {{"ropes/S0", {{"position", {a1.x / 2, a1.y / 2}}, {"rotation", slope}}},
                   {"ropes/S1", {{"position", {(a1.x + a2.x) / 2, (a1.y + a2.y) / 2}}, {"rotation", second}}},
                   {"anchors/A0", {{"ZiplineAnchor", {{"ziplineDirection", slope}}}}},
                   {"anchors/A1", {{"position", {a1.x, a1.y}}, {"ZiplineAnchor", {{"ziplineDirection", second}}}}},
                   {"anchors/A2", {{"position", {a2.x, a2.y}}, {"ZiplineAnchor", {{"ziplineDirection", second}}}}}}}};
    LoadContext context;
    auto tree = SceneBuilder::BuildObject(json, context);
    ASSERT_TRUE(tree) << context.Errors().front();
    SceneObject* root = tree.get();
    // The scene takes ownership here. The raw root pointer was read before the move and stays
    // valid, since only the owning pointer changes hands.
    engine.ActiveScene().roots.push_back(std::move(tree));
    engine.Activate(*root);
    auto* zipline = root->GetComponent<Zipline>();
    Transform& walker = zipline->ziplineWalker->transform();
    // Checked before any step, so the walker has to be turned during activation and not by the
    // first frame of physics.
    EXPECT_NEAR(walker.Angle(), slope, 1e-3f) << "turned to its cable when made";
    EXPECT_NEAR(glm::distance(glm::vec2(zipline->ziplineHandle->transform.Position()), glm::vec2(walker.Position())), 0,
                1e-4f)
        << "the handle hangs from it";
    Step();
    zipline->ActiveZipline();
    const glm::vec2 start(root->transform.Position());
    const glm::vec2 along = glm::normalize(a1);
    float farthestOff = 0;
    // Stops at the hand-over or after 6 s, so a walker that gets stuck fails the checks below and
    // does not hang the test.
    for (int i = 0; i < 300 && zipline->currentBlockAnchor.get() == zipline->anchors[0].get(); ++i) {
        Step();
        glm::vec2 from = glm::vec2(walker.Position()) - start;
        // The cross product with a unit vector is the distance from the line. The largest value
        // over the ride is kept, so a brief departure is caught as well.
        farthestOff = std::max(farthestOff, std::abs(from.x * along.y - from.y * along.x));
    }
    EXPECT_LT(farthestOff, 0.05f) << "off the drawn cable";
    EXPECT_EQ(zipline->currentBlockAnchor.get(), zipline->anchors[1].get()) << "handed over at the middle anchor";
    Step(50);
    glm::vec2 from = glm::vec2(walker.Position()) - start - a1;
    glm::vec2 down = glm::normalize(a2 - a1);
    // The dot product with the unit direction is the distance travelled past the middle anchor,
    // and the cross product below is again the distance from the cable.
    EXPECT_GT(glm::dot(from, down), 0.5f) << "it runs on down the second segment";
    EXPECT_LT(std::abs(from.x * down.y - from.y * down.x), 0.05f);
    Step(250);
    glm::vec2 end = glm::vec2(walker.Position()) - start - a2;
    EXPECT_LT(glm::length(end), 0.3f) << "it reaches the last anchor";
    // A negative value means the walker is still short of the last anchor, so it was stopped and
    // did not pass through.
    EXPECT_LT(glm::dot(end, down), 0) << "and stops against it, on the cable";
}

TEST_F(JointedObjectsTest, AZiplineWithOneAnchorLogsAndStaysPut) {
    LogCapture log;
    SceneObject* root = Object("Short line", {0, 0});
    auto* zipline = root->AddComponent<Zipline>();
    SceneObject* a = Object("anchor", {0, 0}, root);
    // The walker is left unset as well, so the grab, the reset and the steps after it must all
    // manage without one.
    zipline->anchors = {a->AddComponent<ZiplineAnchor>()};
    Step();
    EXPECT_TRUE(log.Contains("Zipline 'Short line' has 1 anchor(s): a cable needs two, the walker stays where it is"));
    zipline->ActiveZipline();
    EXPECT_FALSE(zipline->currentBlockAnchor);
    zipline->LevelReset();
    Step();
}

// ---- TNT -------------------------------------------------------------------------------------

class TntTest : public JointedObjectsTest {
protected:
    // Added before any crate is made, so that the countdown's text colours have a system to run
    // them.
    TntTest() { engine.AddSystem(std::make_unique<ColorTweens>()); }
    Tnt* Crate(glm::vec2 at, bool withText = true) {
        SceneObject* o = Object("Tnt", at);
        o->layer = Layer("Obstacle");
        auto* body = Body(o, false, 1);
        body->useGravity = false;
        auto* collider = o->AddComponent<BoxCollider>();
        auto* tnt = o->AddComponent<Tnt>();
        tnt->tntCollider = collider;
        tnt->explosionRadius = 4;
        tnt->explosionForce = 100;
        // A straight line from 1 at the crate to 0 at the edge of the radius, so the force at
        // distance d is explosionForce * (1 - d / radius).
        tnt->explosionForceCurve = AnimationCurve({{0, 1, -1, -1}, {1, 0, -1, -1}});
        tnt->explosionTargetMask = Mask("PlayerLimb");
        tnt->collisionMask = Mask("PlayerLimb");
        // Black to white makes the red channel equal to the position in the gradient, so a test
        // can read the countdown's progress from the colour.
        tnt->tntDelayTextColorGradient.colorKeys = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
        if (withText) {
            SceneObject* text = Object("text", at, o);
            tnt->tntDelayText = text->AddComponent<Text>();
            tnt->delayCanvas = text;
        }
        return tnt;
    }
    // With bodyOnParent the collider sits on a child object and the body stays on the parent;
    // otherwise both are on the same object. The blast test needs both forms.
    SceneObject* Limb(glm::vec2 at, bool bodyOnParent = false) {
        SceneObject* o = Object("limb", at);
        o->layer = Layer("PlayerLimb");
        SceneObject* shape = o;
        if (bodyOnParent) shape = Object("shape", at, o), shape->layer = o->layer;
        Body(o, false)->useGravity = false;
        shape->AddComponent<CircleCollider>()->radius = 0.1f;
        return o;
    }
};

TEST_F(TntTest, TheCountdownTicksItsTextsAndColoursThenExplodes) {
    Tnt* tnt = Crate({0, 0});
    // The crate destroys itself in this test. The Ref turns false when that happens, whereas tnt
    // may no longer be used after the last steps.
    Ref<SceneObject> crate = &tnt->sceneObject();
    Step();
    EXPECT_EQ(tnt->tntDelayText->text, "5");
    tnt->Detonate();
    EXPECT_EQ(tnt->state, Tnt::DetonationState::counter);
    struct Tick {
        int steps;  // of 0.02 s since arming
        const char* text;
        float shade;  // the gradient from black (0) to white (1)
    };
    // With five ticks the shade is the number shown divided by five: "4" gives 0.8 and "0" gives
    // 0. Seven frames are only 0.14 s, so each 0.15 s wait takes eight.
    int done = 0;
    // Each 0.15 s wait ends on the 0.02 s frame that completes it: ticks at 0, 0.16, 0.32...
    for (Tick t : {Tick{0, "4", 0.8f}, Tick{8, "3", 0.6f}, Tick{16, "2", 0.4f}, Tick{24, "1", 0.2f}, Tick{32, "0", 0}}) {
        Step(t.steps - done);
        done = t.steps;
        EXPECT_EQ(tnt->tntDelayText->text, t.text) << t.steps;
        EXPECT_NEAR(tnt->tntDelayText->color.r, t.shade, 1e-4f) << t.steps;
        EXPECT_EQ(tnt->state, Tnt::DetonationState::counter);
    }
    // Called at frame 32. If this restarted the countdown, the blast would not come at frame 40,
    // which is 5 waits of 8 frames.
    tnt->Detonate();  // never restarted
    Step(7);
    EXPECT_EQ(tnt->state, Tnt::DetonationState::counter);
    Step(1);  // 0.8 s: the sixth step of the countdown
    EXPECT_EQ(tnt->state, Tnt::DetonationState::detonated);
    EXPECT_FALSE(tnt->tntCollider->Enabled());
    // 56 steps are 1.12 s, just over the 1.1 s that the crate remains after its blast.
    Step(56);
    EXPECT_FALSE(crate) << "gone 1.1 s after the blast";
}

TEST_F(TntTest, ZeroTicksExplodesAtOnceAndATextlessCrateLogs) {
    LogCapture log;
    Tnt* tnt = Crate({0, 0}, false);
    tnt->delayTicks = 0;
    Step();
    EXPECT_TRUE(log.Contains("TNT 'Tnt' has no countdown text: it counts down unseen"));
    // No step follows this call, so with zero ticks the blast must happen inside it and not on the
    // next frame.
    tnt->Detonate();
    EXPECT_EQ(tnt->state, Tnt::DetonationState::detonated);
}

TEST_F(TntTest, ChainReactionReachesSevenTenthsOfTheRadiusButNotEightTenths) {
    Tnt* first = Crate({0, 0});
    Tnt* near = Crate({0.7f * 4, 0});
    Tnt* counting = Crate({-0.7f * 4, 0});
    // This crate is at x = -6: 3.2 m from the counting one and 6 m from the first. It stays whole
    // only if the blast passed on by the counting crate stops short of 3.2 m as well.
    Tnt* far = Crate({-0.8f * 4 - 0.7f * 4, 0});  // 0.8 × radius from the counting one
    Step();
    counting->Detonate();
    // Sets off the blast directly, without a countdown, so the whole chain has to run within this
    // one call.
    first->EmitExplosion();
    EXPECT_EQ(near->state, Tnt::DetonationState::detonated);
    EXPECT_EQ(counting->state, Tnt::DetonationState::detonated) << "a counting crate goes at once";
    EXPECT_EQ(far->state, Tnt::DetonationState::none);
    // A countdown left running would reach its end later and set off the same crate a second time.
    EXPECT_FALSE(counting->detonationProcessRoutine.IsRunning()) << "its countdown stopped";
}

TEST_F(TntTest, TheBlastPushesMaskedBodiesWithinTheRadiusByTheCurve) {
    Tnt* tnt = Crate({0, 0});
    SceneObject* close = Limb({1, 0});
    SceneObject* farther = Limb({0, 3});
    // The limb's radius of 0.1 brings its nearest point to 4.4 m, still beyond the 4 m radius.
    SceneObject* outside = Limb({4.5f, 0});
    SceneObject* onParent = Limb({-1, 0}, true);
    SceneObject* otherLayer = Limb({0, -1});
    otherLayer->layer = Layer("Enemy");
    Step();
    tnt->EmitExplosion();
    // The blast only adds forces. They turn into velocity in the next physics step, so nothing
    // could be measured before this one.
    Step();
    auto speed = [](SceneObject* o) { return o->GetComponent<Rigidbody>()->velocity(); };
    // force × (1 − d / r) for one 0.02 s step on 1 kg; d from the crate to the nearest point
    EXPECT_NEAR(speed(close).x, 100 * (1 - 0.9f / 4) * 0.02f, 0.02f);
    EXPECT_NEAR(speed(close).y, 0, 1e-3f);
    EXPECT_NEAR(speed(farther).y, 100 * (1 - 2.9f / 4) * 0.02f, 0.02f);
    EXPECT_EQ(speed(outside), glm::vec3(0));
    EXPECT_EQ(speed(onParent), glm::vec3(0)) << "a body on a parent object is not pushed";
    EXPECT_EQ(speed(otherLayer), glm::vec3(0));
}

}  // namespace
