// The player's hands grabbing and letting go, what a grab starts, and impacts turned into
// blood, dust, flashes and sounds, on the shipped player template.
#include "tests/LevelFixture.h"

#include "engine/core/Layers.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/ParticleManager.h"
#include "game/level_objects/Rope.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"

using namespace engine;
using SARSystem::SARActor;

namespace {

// Exercises the ragdoll of the shipped player in two ways. For grabs, a test puts a grabbable
// object at a hand's grab point and runs frames, after which the hand's state, joint and last
// object show the result. For impacts, it hands a made-up collision straight to the ragdoll and
// looks for the particle systems, sprite colour and sound time that follow. Both the grab delay
// and the effect throttles depend on game time, so the number of frames between steps is part of
// each test.
class GrabAndImpactTest : public LevelFixture {
protected:
    GrabAndImpactTest() {
        // The instance is static and would otherwise carry over from an earlier test, whose engine
        // is gone.
        ParticleManager::_instance = nullptr;
        player = SceneBuilder::Instantiate({"Player/Player"})->GetComponent<PlayerController>();
        engine.Frame(frame);
        // The order matters: the player gets one frame first, then the physics pose is copied to
        // the dummy, and simulation is switched on last.
        player->CopyPhysicsToDummy();
        Ragdoll().doSimulation = true;
        for (int i = 0; i < 30; ++i) engine.Frame(frame);  // past the first blood throttle window
    }
    SARActor& Ragdoll() { return *player->stickmanPhysics; }
    GrabLimb& Hand(int i) { return Ragdoll().grabLimbs[i]; }
    glm::vec3 GrabPoint(int i) { return Hand(i).grabPoint->transform.Position(); }
    // A grabbable box under a root of its own, at a world point.
    SceneObject* Handle(glm::vec3 at, const char* name = "handle") {
        SceneObject* root = engine.CreateObject(std::string(name) + " root");
        SceneObject* box = engine.CreateObject(name, root);
        box->layer = Layers::NameToLayer("Grabbable");
        box->transform.SetPosition(at);
        auto* collider = box->AddComponent<BoxCollider>();
        collider->size = {0.3f, 0.3f};
        // A trigger reports the overlap without pushing the hand away.
        collider->isTrigger = true;
        return box;
    }
    // Only the first hand scans.
    void OneHand() { Ragdoll().grabLimbs.resize(1); }
    // Matches the object name exactly and counts every system still in the scene, so bursts left
    // from an earlier impact are included unless they are removed first.
    std::vector<ParticleSystem*> Bursts(const std::string& name) const {
        std::vector<ParticleSystem*> found;
        for (ParticleSystem* s : engine.FindObjectsOfType<ParticleSystem>())
            if (s->sceneObject().name == name) found.push_back(s);
        return found;
    }
    // Builds one contact at (1, 1, 0) with its normal pointing up. No impulse is set here, so
    // damage depends on speed alone and callers pass the wanted damage divided by 2.25. The
    // default empty tag is not "ground".
    SARSystem::LimbImpactInfo Impact(float speed, const char* tag = "") {
        SARSystem::LimbImpactInfo info;
        info.limb = Ragdoll().GetLimb("spine0");
        info.collision.relativeVelocity = {speed, 0, 0};
        info.collision.otherTag = tag;
        info.collision.pointCount = 1;
        info.collision.points[0].point = {1, 1, 0};
        info.collision.points[0].normal = {0, 1, 0};
        return info;
    }

    PlayerController* player = nullptr;
};

TEST_F(GrabAndImpactTest, AGrabPinsTheHandAndStartsARope) {
    OneHand();
    SceneObject* rootObject = engine.CreateObject("Rope");
    rootObject->transform.SetPosition(GrabPoint(0));
    auto* rope = rootObject->AddComponent<Rope>();
    engine.CreateObject("anchor", rootObject);
    SceneObject* piece = engine.CreateObject("piece", rootObject);
    piece->layer = Layers::NameToLayer("Grabbable");
    auto* body = piece->AddComponent<Rigidbody>();
    // Starts kinematic so that the last checks can show the grab setting the piece free along with
    // activating the rope.
    body->isKinematic = true;
    piece->AddComponent<BoxCollider>()->isTrigger = true;
    engine.Frame(frame);
    ASSERT_EQ(Hand(0).state, GrabLimbState::grab);
    EXPECT_EQ(Hand(0).lastGrabObject.get(), piece);
    ASSERT_TRUE(Hand(0).connectionHJ);
    // The joint must hold the body the piece already had.
    EXPECT_EQ(Hand(0).connectionHJ->connectedBody.get(), body);
    EXPECT_TRUE(rope->activated);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(Ragdoll().isGrabbing());
}

TEST_F(GrabAndImpactTest, AfterUngrabTheSameObjectWaitsButAnotherIsTakenAtOnce) {
    OneHand();
    SceneObject* first = Handle(GrabPoint(0));
    engine.Frame(frame);
    ASSERT_EQ(Hand(0).state, GrabLimbState::grab);
    EXPECT_TRUE(first->GetComponent<Rigidbody>() && first->GetComponent<Rigidbody>()->isKinematic)
        << "a body-less object gets a kinematic body";
    Ragdoll().Ungrab();
    for (int i = 0; i < 20; ++i) {  // 0.33 s, within the 0.75 s delay; the handle follows the hand
        first->transform.SetPosition(GrabPoint(0));
        engine.Frame(frame);
        ASSERT_EQ(Hand(0).state, GrabLimbState::none) << "frame " << i;
    }
    Destroy(first->Parent());
    // Only about 0.37 s have passed since the first grab, still inside the delay, so taking this
    // one shows that the delay belongs to the object and not to the hand.
    Handle(GrabPoint(0), "other");
    engine.Frame(frame);
    engine.Frame(frame);
    EXPECT_EQ(Hand(0).state, GrabLimbState::grab);
    EXPECT_EQ(Hand(0).lastGrabObject->name, "other");
}

TEST_F(GrabAndImpactTest, AHandOverTwoObjectsTakesOne) {
    OneHand();
    Handle(GrabPoint(0), "a");
    Handle(GrabPoint(0), "b");
    engine.Frame(frame);
    ASSERT_EQ(Hand(0).state, GrabLimbState::grab);
    // The limb may carry joints of its own, so just the one equal to the grab connection is
    // counted. A sum of 1 also proves that this joint sits on the hand's limb.
    auto joints = Hand(0).limb->sceneObject().GetComponents<HingeJoint>();
    int grabJoints = 0;
    for (HingeJoint* j : joints) grabJoints += j == Hand(0).connectionHJ.get();
    EXPECT_EQ(grabJoints, 1);
    EXPECT_NE(Hand(0).lastGrabObject.get(), nullptr);
}

TEST_F(GrabAndImpactTest, ALostJointReturnsTheHandToNone) {
    OneHand();
    Handle(GrabPoint(0));
    engine.Frame(frame);
    ASSERT_EQ(Hand(0).state, GrabLimbState::grab);
    // Kept to show that losing the joint does not restart the delay. The handle is still there,
    // and the running delay keeps the hand from taking it again at once.
    float grabTime = Hand(0).lastGrabTime;
    Destroy(Hand(0).connectionHJ.get());  // as a break does
    engine.Frame(frame);
    engine.Frame(frame);
    EXPECT_EQ(Hand(0).state, GrabLimbState::none);
    EXPECT_FALSE(Ragdoll().isGrabbing());
    EXPECT_EQ(Hand(0).lastGrabTime, grabTime) << "the delay counts from the grab";
}

TEST_F(GrabAndImpactTest, DamageThresholdsChooseTheEffects) {
    struct Case {
        float damage;
        bool blood, flash;
        int bloodMin, bloodMax;  // burst counts with the default blood amount 2
    };
    // d = speed × 2.25 (an impulse under 1 counts as 1)
    for (Case c : {Case{25, false, false, 0, 0}, Case{25.5f, true, true, 11, 33}, Case{150, true, false, 54, 96}}) {
        for (int i = 0; i < 12; ++i) engine.Frame(frame);  // past the blood throttle
        // Clears the bursts of the previous case, and the frame after it lets the removal happen,
        // so a count of 1 belongs to this impact.
        for (ParticleSystem* s : engine.FindObjectsOfType<ParticleSystem>()) Destroy(&s->sceneObject());
        engine.Frame(frame);
        auto* sprite = Ragdoll().GetLimb("spine0")->limbSpriteRenderer.get();
        ASSERT_TRUE(sprite);
        // Read right before the impact, so a colour left from the flash of an earlier case cannot
        // count as a new one.
        Color before = sprite->color;
        Ragdoll().GetLimbImpact(Impact(c.damage / 2.25f, "ground"));
        auto blood = Bursts("Blood");
        auto dust = Bursts("Dust");
        ASSERT_EQ(blood.size(), c.blood ? 1u : 0u) << c.damage;
        EXPECT_EQ(dust.size(), c.blood ? 1u : 0u) << c.damage;
        EXPECT_EQ(sprite->color != before, c.flash) << c.damage;
        if (!c.blood) continue;
        EXPECT_EQ(blood[0]->emission.bursts.at(0).minCount, c.bloodMin) << c.damage;
        EXPECT_EQ(blood[0]->emission.bursts.at(0).maxCount, c.bloodMax) << c.damage;
        EXPECT_EQ(blood[0]->sceneObject().transform.Position(), glm::vec3(1, 1, 0));
    }
}

TEST_F(GrabAndImpactTest, DustOnlyOnGroundAndImpactSoundsAreThrottled) {
    // Strong enough for blood, so the absence of dust comes from the tag.
    Ragdoll().GetLimbImpact(Impact(150 / 2.25f, "wall"));
    EXPECT_EQ(Bursts("Dust").size(), 0u);
    EXPECT_EQ(Bursts("Blood").size(), 1u);
    float first = Ragdoll().lastImpactSoundTime;
    EXPECT_NEAR(first, Time::GameTime(), 1e-4);
    for (int i = 0; i < 18; ++i) engine.Frame(frame);  // 0.3 s
    Ragdoll().GetLimbImpact(Impact(150 / 2.25f));
    EXPECT_EQ(Ragdoll().lastImpactSoundTime, first) << "within 0.5 s: no sound";
    for (int i = 0; i < 18; ++i) engine.Frame(frame);
    // 36 frames are 0.6 s since the first sound, which is past the 0.5 s limit.
    Ragdoll().GetLimbImpact(Impact(150 / 2.25f));
    EXPECT_GT(Ragdoll().lastImpactSoundTime, first);
    float quiet = Ragdoll().lastImpactSoundTime;
    // About 0.67 s, so the throttle is over and the silence that follows can come just from the
    // strength: 40 is below 1.8 × 25 = 45.
    for (int i = 0; i < 40; ++i) engine.Frame(frame);
    Ragdoll().GetLimbImpact(Impact(40 / 2.25f));  // under 1.8 × 25: no sound test passes
    EXPECT_EQ(Ragdoll().lastImpactSoundTime, quiet);
}

}  // namespace
