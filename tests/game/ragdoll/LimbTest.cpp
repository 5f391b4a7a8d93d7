// The ragdoll limb: following its bone (with the 360° wrap correction), snapping onto the
// animated pose, ground contact, impact reports and their damage value, the hit flash, and
// the transform snapshots.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/fx/ColorTweens.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ragdoll/SARLimb.h"
#include "game/ragdoll/TransformInfo.h"
#include "game/ragdoll/WorldTransformInfo.h"
#include "tests/engine/physics/TestFigure.h"

using namespace engine;
using SARSystem::LimbImpactInfo;
using SARSystem::SARLimb;

namespace {

// An impact receiver that is also a component, so it can sit on an actor object and be assigned to
// a limb's root. Reports are kept in arrival order, which lets a test count contacts and look at
// the first and the last.
struct ImpactLog : Component, SARSystem::ILimbImpactGetter {
    std::vector<LimbImpactInfo> impacts;
    void GetLimbImpact(LimbImpactInfo info) override { impacts.push_back(info); }
};

// Runs limbs in an engine holding just the two systems added here. The engine member must stay
// declared before both pointers: members initialise in declaration order, and the pointers'
// initialisers call engine.AddSystem.
class LimbTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;
    Engine engine;
    PhysicsWorld* physics = engine.AddSystem(std::make_unique<PhysicsWorld>());
    ColorTweens* tweens = engine.AddSystem(std::make_unique<ColorTweens>());

    // Advances whole frames of 0.02 s, so Step(40) gives a limb 0.8 s to fall and settle.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(dt);
    }
    static int Layer(const char* name) { return Layers::NameToLayer(name); }

    // A limb on a hinge to the world, following a bone of its own.
    SARLimb* Limb(SceneObject** boneOut = nullptr) {
        SceneObject* bone = engine.CreateObject("bone");
        bone->AddComponent<SARTargetLimb>();
        SceneObject* object = engine.CreateObject("limb");
        object->AddComponent<Rigidbody>()->maxAngularVelocity = 50;
        auto* box = object->AddComponent<BoxCollider>();
        box->size = {0.1f, 0.4f};
        auto* hinge = object->AddComponent<HingeJoint>();
        hinge->anchor = {0, 0.2f, 0};
        hinge->useSpring = true;
        // Strength, damper and target angle. StepJointSimulation is expected to rewrite only the
        // target; the wrap test checks that 200 and 0.5 survive.
        hinge->spring = {200, 0.5f, 0};
        auto* limb = object->AddComponent<SARLimb>();
        limb->target = bone;
        if (boneOut) *boneOut = bone;
        return limb;
    }
    // The box is one unit tall and centred at y = -0.5, so its top face lies at y = 0 and a
    // resting limb's height is simply half its own thickness.
    SceneObject* Floor(const char* name, float x, float width, const char* layer) {
        SceneObject* o = engine.CreateObject(name);
        o->layer = Layer(layer);
        o->transform.SetLocalPosition({x, -0.5f, 0});
        o->AddComponent<BoxCollider>()->size = {width, 1};
        return o;
    }
};

// Each row expects the bone angle minus 90 plus the start offset. With wrap on and an angle
// strictly above 180, 360 × modificator is subtracted first: 180.5 - 360 - 90 + 15 = -254.5, while
// a modificator of -1 gives 180.5 + 360 - 90 = 450.5.
TEST_F(LimbTest, SpringTargetFollowsTheBoneWithTheWrapCorrection) {
    struct Case {
        bool wrap;
        int modificator;
        float startOffset, boneAngle, expected;
    };
    const Case cases[] = {
        {false, 1, 0, 200, 110},       // no correction: 200 - 90
        {true, 1, 0, 200, -250},       // 200 is driven as -160, minus 90
        {true, 1, 0, 180, 90},         // exactly the limit: not corrected
        {true, 1, 0, 180.5f, -269.5f}, // just past it
        {true, 1, 15, 180.5f, -254.5f},
        {true, -1, 0, 180.5f, 450.5f}, // the other way: up by 360
        {true, 1, 0, 10, -80},
        {false, 1, 0, 350, 260},       // a bone at -10° reads as 350
    };
    SceneObject* bone = nullptr;
    SARLimb* limb = Limb(&bone);
    Step();
    for (const Case& c : cases) {
        limb->switchOffsetSign = c.wrap;
        limb->switchOffsetSignModificator = c.modificator;
        limb->startRotationOffset = c.startOffset;
        bone->transform.SetLocalAngle(c.boneAngle);
        // Calling the limb directly lets each row read the new spring target with no physics step
        // in between.
        limb->StepJointSimulation();
        EXPECT_NEAR(limb->hj()->spring.targetPosition, c.expected, 1e-3f) << c.boneAngle << " wrap " << c.wrap;
        EXPECT_EQ(limb->hj()->spring.spring, 200) << "strength and damper stay";
        EXPECT_EQ(limb->hj()->spring.damper, 0.5f);
    }
}

TEST_F(LimbTest, TheHingeTurnsTheLimbToWhereTheBonePoints) {
    SceneObject* bone = nullptr;
    SARLimb* limb = Limb(&bone);
    Step();
    bone->transform.SetLocalAngle(150);  // spring target 60
    for (int i = 0; i < 15; ++i) {
        limb->StepJointSimulation();
        Step();
    }
    // The 6° margin allows for gravity's pull and for a swing that has not fully settled after 15
    // frames, or 0.3 s.
    EXPECT_NEAR(limb->hj()->angle(), 60, 6);
}

// The rows fit speed × clamp(impulse, 1, 3) × percent × 2.25: 10 × 2 × 2.25 = 45, and an impulse
// of 7 gives 10 × 3 × 2.25 = 67.5. Because of the lower clamp, even a faint touch at speed does
// damage.
TEST_F(LimbTest, DamageValueIsSpeedTimesClampedImpulse) {
    struct Case {
        float speed, impulse, percent, expected;
    };
    const Case cases[] = {
        {10, 2, 1, 45},    // the worked example
        {10, 0.2f, 1, 22.5f}, // an impulse under 1 counts as 1
        {10, 7, 1, 67.5f},    // over 3 as 3
        {0, 2, 1, 0},         // no relative speed, no damage
        {10, 2, 0.5f, 22.5f},
    };
    for (const Case& c : cases) {
        LimbImpactInfo info;
        // The vector (0.6, -0.8, 0) has length 1, so the scaled velocity is exactly as long as the
        // row's speed. A result based on one component instead of the length would fail.
        info.collision.relativeVelocity = glm::vec3(0.6f, -0.8f, 0) * c.speed;
        info.collision.impulse = glm::vec3(0, c.impulse, 0);
        info.limbDamagePercent = c.percent;
        EXPECT_NEAR(info.GetDamageValue(), c.expected, 1e-3f) << c.speed << " " << c.impulse;
    }
}

// The flag is a plain on/off value, not a count of contacts: the end of one ground contact clears
// it even while another goes on. Reports to the root are independent of the flag and also come
// from objects outside groundMask.
TEST_F(LimbTest, GroundFlagIsSetByAnyGroundContactAndClearedWhenAnyOneEnds) {
    SceneObject* left = Floor("left", -0.5f, 1, "Ground");
    Floor("right", 0.5f, 1, "Ground");
    SceneObject* crate = Floor("crate", 3, 1, "Obstacle");
    SceneObject* actor = engine.CreateObject("actor");
    auto* log = actor->AddComponent<ImpactLog>();
    SceneObject* object = engine.CreateObject("limb");
    object->layer = Layer("PlayerLimb");
    object->transform.SetLocalPosition({0, 0.5f, 0});
    object->AddComponent<Rigidbody>()->mass = 2;
    // One unit wide around x = 0, the box covers half of each floor. It drops from 0.5 and comes
    // to rest with its centre at 0.1, half its height.
    object->AddComponent<BoxCollider>()->size = {1, 0.2f};  // across both floors
    auto* limb = object->AddComponent<SARLimb>();
    limb->root = log;
    limb->groundMask = LayerMask{Layers::GetMask({"Ground"})};
    Step(40);
    EXPECT_TRUE(limb->isTouchingGround);
    ASSERT_EQ(log->impacts.size(), 2u) << "one report per floor touched";
    EXPECT_EQ(log->impacts[0].limb.get(), limb);
    EXPECT_EQ(log->impacts[0].limbDamagePercent, 1);
    EXPECT_GT(log->impacts[0].GetDamageValue(), 0);
    // One floor goes: the flag drops though the limb still lies on the other.
    left->SetActive(false);
    Step(3);
    EXPECT_FALSE(limb->isTouchingGround);
    EXPECT_NEAR(object->transform.Position().y, 0.1f, 0.05f) << "still resting on the right floor";
    // A crate is not ground: it reports an impact and leaves the flag alone.
    object->transform.SetPosition({3, 0.5f, 0});
    Step(40);
    EXPECT_FALSE(limb->isTouchingGround);
    EXPECT_EQ(log->impacts.size(), 3u);
    EXPECT_EQ(log->impacts.back().collision.gameObject.get(), crate);
}

// The animated pose is the same figure moved to (5, 2) and turned by 30°. Each bone stands at 30 -
// 10 = 20° in the world, so with onClipAngleOffset a limb must end at 20 + 10 = 30°. The clip must
// also leave the limb under its former parent and dynamic.
TEST_F(LimbTest, ClipToTargetSnapsTheFigureOntoTheAnimatedPoseAtRest) {
    auto figure = test_figure::Build(engine, {0, 0}, Layer("PlayerLimb"));
    // Kinematic bodies hold still while the bones are set up and through the first step.
    // ClipToTarget has to switch them back, which is checked below.
    for (auto* rb : figure.Bodies()) rb->isKinematic = true;
    SceneObject* animated = engine.CreateObject("animated");
    animated->transform.SetLocalPosition({5, 2, 0});
    animated->transform.SetLocalAngle(30);
    std::vector<SARLimb*> limbs;
    for (size_t i = 0; i < figure.limbs.size(); ++i) {
        SceneObject* bone = engine.CreateObject(figure.limbs[i]->name, animated);
        bone->transform.SetLocalPosition(figure.limbs[i]->transform.localPosition());
        bone->transform.SetLocalAngle(-10);  // the sprite's own turn, undone by the clip offset
        bone->AddComponent<SARTargetLimb>()->limbGraphics = bone;
        auto* limb = figure.limbs[i]->AddComponent<SARLimb>();
        limb->target = bone;
        limb->onClipAngleOffset = 10;
        limbs.push_back(limb);
    }
    Step();
    // All limbs are clipped before the next step, so no joint can pull a clipped limb towards one
    // still in its old place.
    for (SARLimb* limb : limbs) limb->ClipToTarget();
    for (size_t i = 0; i < limbs.size(); ++i) {
        EXPECT_EQ(figure.limbs[i]->Parent(), figure.root) << "back under its own parent";
        EXPECT_EQ(limbs[i]->beforeClipParent.get(), figure.root);
        EXPECT_FALSE(limbs[i]->rb()->isKinematic);
    }
    Step();
    for (size_t i = 0; i < limbs.size(); ++i) {
        SceneObject* bone = limbs[i]->target.get();
        EXPECT_NEAR(glm::distance(figure.limbs[i]->transform.Position(), bone->transform.Position()), 0, 0.02f)
            << figure.limbs[i]->name;
        EXPECT_NEAR(figure.limbs[i]->transform.Angle(), 30, 0.5f) << "the bone's 20° and the clip offset";
        // One 0.02 s step under gravity of about 9.81 adds roughly 0.2. The bound admits that, but
        // not a velocity left over from the jump to the new pose.
        EXPECT_LT(glm::length(limbs[i]->rb()->velocity()), 0.25f) << "at rest, one step of gravity";
    }
}

TEST_F(LimbTest, HitFlashBlushesByThePercentAndFadesBack) {
    SARLimb* limb = Limb();
    SceneObject* sprite = engine.CreateObject("sprite");
    auto* renderer = sprite->AddComponent<SpriteRenderer>();
    limb->normalColor = {1, 1, 1, 1};
    limb->limbSpriteRenderer = renderer;
    const Color blood{0.8f, 0.2f, 0.2f, 1};
    // The blush shows at once, without a frame: green goes half of the way from 1 to 0.2, so 1 -
    // 0.5 × 0.8 = 0.6.
    limb->HitColorAnimation(0.5f, blood);
    EXPECT_NEAR(renderer->color.g, 0.6f, 1e-5f) << "halfway to the blood colour";
    limb->HitColorAnimation(1.5f, blood);  // a new hit restarts from its own colour
    EXPECT_NEAR(renderer->color.g, blood.g, 1e-5f) << "the colour is clamped to the end colour";
    EXPECT_NEAR(renderer->color.r, blood.r, 1e-5f);
    for (int i = 0; i < 30; ++i) engine.Frame(0.02);  // 0.6 s
    EXPECT_LT(renderer->color.g, 0.99f) << "still fading at 0.6 s of 0.75 s";
    // Eight more frames reach 0.76 s, just past the end at 0.75 s. The percent of 1.5 is clamped
    // for the colour but still lengthens the fade.
    for (int i = 0; i < 8; ++i) engine.Frame(0.02);
    EXPECT_EQ(renderer->color, limb->normalColor) << "back after 0.3 + 0.3 × 1.5 s";
    SARLimb* plain = Limb();
    plain->HitColorAnimation(1, blood);  // no renderer: nothing happens
}

// The item's local (0.5, 0) under a is world (1.5, 2). Under b, which stands at (-4, 0) turned by
// 90°, the same local offset points up and lands at (-4, 0.5). The local snapshot accepts that
// change, while the world snapshot brings the item back to (1.5, 2) whatever its parent is.
TEST_F(LimbTest, TransformSnapshotsRestoreLocalOrWorldValues) {
    SceneObject* a = engine.CreateObject("a");
    a->transform.SetLocalPosition({1, 2, 0});
    SceneObject* b = engine.CreateObject("b");
    b->transform.SetLocalPosition({-4, 0, 0});
    b->transform.SetLocalAngle(90);
    SceneObject* item = engine.CreateObject("item", a);
    item->transform.SetLocalPosition({0.5f, 0, 0});
    item->transform.SetLocalScale({2, 2, 1});
    item->transform.SetLocalAngle(20);
    TransformInfo local(item->transform);
    WorldTransformInfo world(item->transform);
    // Passing false keeps the local values instead of the world pose. The move to (9, 9) then
    // gives Apply something to undo.
    item->SetParent(b, false);
    item->transform.SetLocalPosition({9, 9, 0});
    local.Apply(item->transform);
    EXPECT_EQ(item->transform.localPosition(), glm::vec3(0.5f, 0, 0));
    EXPECT_NEAR(item->transform.Position().y, 0.5f, 1e-5f) << "the world pose follows the new parent";
    world.Apply(item->transform);
    EXPECT_NEAR(glm::distance(item->transform.Position(), glm::vec3(1.5f, 2, 0)), 0, 1e-5f);
    EXPECT_NEAR(item->transform.Angle(), 20, 1e-3f);
    EXPECT_EQ(item->transform.localScale(), glm::vec3(2, 2, 1));
}

}  // namespace
