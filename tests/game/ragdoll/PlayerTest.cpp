// The player's ragdoll actor, controller and launch pad, on the shipped player template.
#include "tests/LevelFixture.h"

#include "engine/core/Layers.h"
#include <set>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/GameCanvas.h"

using namespace engine;
using SARSystem::SARActor;
using SARSystem::SARLimb;

namespace {

// Building is kept apart from the constructor so that a test can call Reboot and Build for a
// second run from the same start. Each test begins with the player's figure on flat ground whose
// top face is at y = 0.
class PlayerTest : public LevelFixture {
protected:
    PlayerTest() { Build(); }
    void Build() {
        ground = engine.CreateObject("ground");
        ground->layer = Layers::NameToLayer("Ground");
        ground->transform.SetLocalPosition({0, -1, 0});
        ground->AddComponent<BoxCollider>()->size = {200, 2};
        player = SceneBuilder::Instantiate({"Player/Player"})->GetComponent<PlayerController>();
        engine.Frame(frame);
        engine.Frame(frame);
    }
    SARActor& Ragdoll() { return *player->stickmanPhysics; }
    SARLimb& Limb(const char* name) { return *Ragdoll().GetLimb(name); }
    // Starts the ragdoll's simulation without going through DoJump, so no throw disturbs what a
    // test measures.
    void Wake() {
        player->CopyPhysicsToDummy();
        Ragdoll().doSimulation = true;
    }

    PlayerController* player = nullptr;
    SceneObject* ground = nullptr;
};

// A stiffness state is reached only when the elapsed time is strictly greater than its threshold.
// With all thresholds at 0, t = 0 keeps ground_0, and the first positive t passes every air step
// at once.
TEST_F(PlayerTest, StiffnessStatesFollowStrictThresholdsAndAGrabForcesAir0) {
    Destroy(ground);  // in the air: only the flags set here touch the ground
    engine.Frame(frame);
    Wake();
    SARActor& actor = Ragdoll();
    actor.switchGroundAirDelay = 0;
    actor.air_0TimeAmount = actor.air_1TimeAmount = actor.air_2TimeAmount = 0;
    actor.ground_0TimeAmount = actor.ground_1TimeAmount = actor.ground_2TimeAmount = 0;
    for (auto& limb : actor.limbs) limb->isTouchingGround = false;
    actor.isGrounded = false;
    // Stamping the current time makes the time in the air exactly 0, and calling OnUpdate directly
    // keeps the clock from moving on before the check.
    actor.lastUngroundTime = static_cast<float>(Time::GameTime());
    actor.OnUpdate();
    EXPECT_EQ(actor.jfs(), JointsFrequencyState::ground_0) << "t = 0 keeps the state";
    engine.Frame(frame);
    EXPECT_EQ(actor.jfs(), JointsFrequencyState::air_2) << "all thresholds 0: straight to air_2 once t > 0";
    Limb("lleg3").isTouchingGround = true;
    engine.Frame(frame);
    engine.Frame(frame);
    EXPECT_TRUE(actor.isGrounded);
    EXPECT_EQ(actor.jfs(), JointsFrequencyState::ground_2);
    // The grab is set up with both its state and a joint while the lleg3 flag is still set. The
    // change to air_0 therefore comes from the grab and not from losing the ground.
    actor.grabLimbs[0].state = GrabLimbState::grab;
    actor.grabLimbs[0].connectionHJ = Limb("larm2").sceneObject().AddComponent<HingeJoint>();
    engine.Frame(frame);
    EXPECT_EQ(actor.jfs(), JointsFrequencyState::air_0) << "a hand that holds something";
}

TEST_F(PlayerTest, EachRagdollsLimbsShareACollisionGroupOfTheirOwn) {
    auto* second = SceneBuilder::Instantiate({"Player/Player"})->GetComponent<PlayerController>();
    Wake();
    second->CopyPhysicsToDummy();
    engine.Frame(frame);
    auto groups = [](PlayerController* p) {
        std::set<int16_t> found;
        // The set folds equal groups into one entry, so a size of 1 means that all of this
        // ragdoll's colliders agree.
        for (auto* c : p->stickmanPhysics->sceneObject().GetComponentsInChildren<Collider>(true))
            found.insert(c->CollisionGroup());
        return found;
    };
    std::set<int16_t> mine = groups(player), theirs = groups(second);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_LT(*mine.begin(), 0) << "a group whose members never collide";
    EXPECT_NE(*mine.begin(), *theirs.begin());
}

// The expected share is 1 - |a| / 180, where a is the bone's angle folded into -180 to 180 and the
// limb stays upright. So 90 and -90 both give 0.5, and 181 folds to -179 and gives 1/180; without
// the folding it would come out negative.
TEST_F(PlayerTest, OrientationTorqueDragFollowsTheSignedMisalignment) {
    Wake();
    SARActor& actor = Ragdoll();
    actor.isGrounded = true;
    Limb("spine0").isTouchingGround = true;
    SceneObject& bone = player->stickmanAnim->GetLimb("spine0")->sceneObject();
    struct Case {
        float boneAngle;  // the torso limb stays upright: its right vector points up
        float drag;
    };
    for (Case c : {Case{0, 1.0f}, Case{90, 0.5f}, Case{-90, 0.5f}, Case{180, 0}, Case{181, 1.0f / 180}}) {
        bone.transform.SetAngle(c.boneAngle);
        // The limb is set upright again for each case and no frame is run, so physics cannot turn
        // it between the pose and the check.
        Limb("spine0").transform().SetAngle(90);
        actor.OnUpdate();
        for (auto& limb : actor.dragAccelerationLimbs) {
            EXPECT_NEAR(limb->rb()->drag, c.drag * actor.dragForce, 1e-3f) << c.boneAngle;
            EXPECT_NEAR(limb->rb()->angularDrag, c.drag * actor.angularDragForce, 1e-3f) << c.boneAngle;
        }
    }
}

TEST_F(PlayerTest, RotateInputTurnsTheFigureAndSwingsItWhileHanging) {
    Wake();
    for (auto& limb : Ragdoll().limbs) limb->rb()->useGravity = false;
    engine.Frame(frame);
    Ragdoll().AddControllTorque(1);
    engine.Frame(frame);
    EXPECT_LT(Limb("chest").rb()->angularVelocity().z, 0) << "right turns clockwise";

    for (auto& limb : Ragdoll().limbs) {
        // Clears the motion left by the turn above, so that the hanging part starts from rest.
        limb->rb()->SetVelocity({0, 0, 0});
        limb->rb()->SetAngularVelocity({0, 0, 0});
    }
    Ragdoll().grabLimbs[0].state = GrabLimbState::grab;
    Ragdoll().grabLimbs[0].connectionHJ = Limb("larm2").sceneObject().AddComponent<HingeJoint>();
    // The whole figure's momentum shows the sideways push, whatever the joints share out.
    auto momentumX = [&] {
        float sum = 0;
        for (auto& limb : Ragdoll().limbs) sum += limb->rb()->mass * limb->rb()->velocity().x;
        return sum;
    };
    for (float direction : {-1.0f, 1.0f}) {
        // The push is measured as a change because the first pass leaves the figure moving.
        // Multiplying by the direction makes a gain to the left positive too, so one check serves
        // both.
        float before = momentumX();
        Ragdoll().AddControllTorque(direction);
        engine.Frame(frame);
        EXPECT_GT((momentumX() - before) * direction, 0) << "the sideways force follows the direction " << direction;
    }
}

TEST_F(PlayerTest, ATurnHeldBeforeTheLaunchAddsNothingToTheThrow) {
    // The ragdoll is not simulated before the launch: a turn held on the run-up does nothing,
    // and the figure leaves as one whose turn began in the launch frame, whatever the hold.
    auto spinAfterLaunch = [&](bool turnedBefore) {
        for (int i = 0; i < 90; ++i) {
            if (turnedBefore) player->GetControlls(1);
            engine.Frame(frame);
        }
        player->DoJump({0.6f, 0.8f, 0}, 0.5f);
        player->GetControlls(1);
        engine.Frame(frame);
        return Limb("chest").rb()->angularVelocity().z;
    };
    float fromLaunch = spinAfterLaunch(false);
    // The second run needs a fresh world to be comparable. Build also replaces the player and
    // ground pointers, which belonged to the old one.
    Reboot();
    Build();
    float heldBefore = spinAfterLaunch(true);
    EXPECT_LT(fromLaunch, 0) << "right turns clockwise";
    EXPECT_FLOAT_EQ(heldBefore, fromLaunch) << "not 91 frames' turn in one step";
}

// The force is charge × maxJumpFoce × multiplier, then clamped: 0.5 × 700 × 1.2 = 420, a charge of
// 0 is raised to 150, and 1.8 × 700 × 1.2 = 1512 is cut to 1000.
TEST_F(PlayerTest, JumpForceIsTheChargeTimesTheSkinMultiplierClamped) {
    // The player already exists at this point, so the multiplier has to be read when JumpForce is
    // called, not when the player is built.
    engine::Preferences::SetFloat("skinJumpForceMultiplier", 1.2f);
    player->maxJumpFoce = 700;
    player->minMaxJumpForce = {150, 1000};
    EXPECT_FLOAT_EQ(player->JumpForce(0.5f), 420);
    EXPECT_FLOAT_EQ(player->JumpForce(0), 150) << "a zero charge still jumps with the lower bound";
    EXPECT_FLOAT_EQ(player->JumpForce(1.8f), 1000);

    player->DoJump({1, 0, 0}, 0.5f);
    EXPECT_TRUE(Ragdoll().sceneObject().ActiveSelf());
    EXPECT_EQ(player->stickmanAnim->GetLimb("head")->limbGraphics->GetComponent<SpriteRenderer>()->color.a, 0)
        << "the animated figure is hidden";
    for (auto& limb : Ragdoll().limbs) limb->rb()->useGravity = false;
    engine.Frame(frame);
    float momentum = 0;
    // Impulse is force × time, so the total depends neither on the limbs' masses nor on how the
    // joints pass the push along.
    for (auto& limb : Ragdoll().limbs) momentum += limb->rb()->mass * limb->rb()->velocity().x;
    // One step of 420 N on each of the 13 moveable limbs (the root gets nothing), less what
    // the ground's friction takes.
    EXPECT_NEAR(momentum, 13 * 420 * Time::FixedDeltaTime(), 0.2f * 13 * 420 * Time::FixedDeltaTime());
}

TEST_F(PlayerTest, LevelResetPutsTheRagdollAwayInItsStartPose) {
    // Recorded before waking, because the simulation moves the limbs away from this pose.
    glm::vec3 start = Limb("head").transform().localPosition();
    Wake();
    // The condition is never met, so this simply runs the full second.
    RunUntil([] { return false; }, 1);
    Ragdoll().LevelReset();
    EXPECT_FALSE(Ragdoll().sceneObject().ActiveSelf());
    for (auto& limb : Ragdoll().limbs) EXPECT_TRUE(limb->rb()->isKinematic) << limb->limbName;
    EXPECT_NEAR(glm::distance(Limb("head").transform().localPosition(), start), 0, 1e-5f);
    EXPECT_EQ(Limb("head").limbSpriteRenderer->color, Limb("head").normalColor);
}

// The base constructor runs first, so the player is there to be assigned. Only spine0 is tracked,
// so entry and exit hang on one limb unless a test adds more. Tests trigger both by moving the
// whole animated figure with PlaceFigure; the pad stands at x = 4.
class LaunchPadTest : public PlayerTest {
protected:
    LaunchPadTest() {
        pad = SceneBuilder::Instantiate({"Level/LaunchPad"}, nullptr, glm::vec3(4, 0, 0))->GetComponent<StickmanLaunchPad>();
        pad->player = player;
        pad->trackLimbs = {player->stickmanAnim->GetLimb("spine0")};
        engine.Frame(frame);
    }
    void PlaceFigure(float x) { player->stickmanAnim->transform().SetPosition({x, 0, 0}); }
    StickmanLaunchPad* pad = nullptr;
};

// Takes the pad through its states: entering brings the time scale down to 0.2, leaving throws the
// ragdoll, and the scale then returns to 1. Once the state is launched, JumpStickman must have no
// effect.
TEST_F(LaunchPadTest, EnteringSlowsTimeAndLeavingThrowsOnce) {
    PlaceFigure(4);
    engine.Frame(frame);
    EXPECT_EQ(pad->state, LaunchPadState::enter_withSlowmotion);
    RunUntil([] { return false; }, 0.6);
    EXPECT_NEAR(Time::TimeScale(), 0.2f, 1e-4f);
    PlaceFigure(8);
    RunUntil([] { return false; }, 0.2);
    EXPECT_EQ(pad->state, LaunchPadState::launched);
    EXPECT_TRUE(Ragdoll().sceneObject().ActiveSelf());
    glm::vec3 after = Limb("chest").rb()->velocity();
    pad->JumpStickman();  // the force-jump button as well: ignored
    engine.Frame(frame);
    // A second throw would change the chest's velocity sharply within one frame. The margin of 2
    // leaves room for gravity and the joints.
    EXPECT_LT(glm::length(Limb("chest").rb()->velocity() - after), 2) << "thrown once";
    RunUntil([] { return false; }, 0.7);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

// The head is placed far to the right of the torso, so the torso enters while the head is already
// beyond the pad. The first frame only reports the entry; the throw is checked once the figure has
// moved on to 9. The preference is set after the pad was built, so it must be read later than
// that.
TEST_F(LaunchPadTest, WithoutSlowMotionAFigureAlreadyPastTheZoneIsThrownAtEntry) {
    engine::Preferences::SetInt("useSlowmotion", 0);
    pad->trackLimbs.push_back(player->stickmanAnim->GetLimb("head"));
    player->stickmanAnim->GetLimb("head")->transform().SetPosition({9, 1, 0});
    PlaceFigure(4);
    engine.Frame(frame);
    EXPECT_EQ(pad->state, LaunchPadState::enter_withoutSlowmotion);
    PlaceFigure(9);
    engine.Frame(frame);
    EXPECT_EQ(pad->state, LaunchPadState::launched);
    EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(LaunchPadTest, AimingTurnsAtRealTimeSpeedInsideSlowMotion) {
    PlaceFigure(4);
    engine.Frame(frame);
    RunUntil([] { return false; }, 0.6);
    ASSERT_NEAR(Time::TimeScale(), 0.2f, 1e-4f);
    ASSERT_TRUE(GameCanvas::instance == nullptr);
    // Without a HUD nothing turns the arrow; it points along the jump angle at full length.
    EXPECT_FLOAT_EQ(pad->jumpAngle, 45);
    EXPECT_FLOAT_EQ(pad->arrow->transform.localScale().x, pad->maxArrowLength);
    EXPECT_NEAR(pad->arrow->transform.Angle(), 45, 1e-3f);
    // The cosine of 120° is -0.5, hence the negative x. LevelReset must undo this angle as well as
    // shrink the arrow to zero length.
    pad->jumpAngle = 120;
    EXPECT_LT(pad->jumpDir().x, 0) << "120 degrees throws up and back";
    pad->LevelReset();
    EXPECT_EQ(pad->state, LaunchPadState::beforeEnter);
    EXPECT_FLOAT_EQ(pad->arrow->transform.localScale().x, 0);
    EXPECT_FLOAT_EQ(pad->jumpAngle, 45);
}

}  // namespace
