// The shipped weapon templates: melee weapons on a body and on a bone, the pistol's fire.
#include "tests/LevelFixture.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BaseMeleeWeapon.h"
#include "game/combat/Katana.h"
#include "game/combat/Pistol.h"

using namespace engine;

namespace {

// Exercises the shipped weapon templates through the IWeapon contract: a template is instantiated,
// handed to a carrier with OnConnected, and the scene is then inspected. The carrier decides the
// outcome for melee weapons: one with a rigid body gets the weapon on a hinge, one without gets it
// as a child with no physics. The pistol starts firing on being connected, and its shots are
// followed by scanning the scene for bullets frame by frame.
class WeaponTest : public LevelFixture {};

TEST_F(WeaponTest, DefaultFactorsAndTheShippedPresetsFactors) {
    // Components built without a template show the class defaults; the loop below reads the factor
    // through the contract from the instantiated templates.
    EXPECT_FLOAT_EQ(Katana().damageModificator, 2.5f);
    EXPECT_FLOAT_EQ(Pistol().damageModificator, 1.5f);
    struct Case {
        const char* path;
        float factor;
    };
    for (Case c : {Case{"Weapons/Bat", 1.5f}, Case{"Weapons/Katana", 2.5f}, Case{"Weapons/Pistol", 1.5f}, Case{"Weapons/Axe", 3},
                   Case{"Weapons/WarHammer", 3.5f}}) {
        SceneObject* weapon = SceneBuilder::Instantiate({c.path});
        ASSERT_NE(weapon, nullptr) << c.path;
        IWeapon* contract = weapon->GetComponent<IWeapon>();
        ASSERT_NE(contract, nullptr) << c.path;
        EXPECT_FLOAT_EQ(contract->GetDamageModificator(), c.factor) << c.path;
        EXPECT_NE(contract->GetSpriteRenderer(), nullptr) << c.path;
        EXPECT_EQ(contract->GetSceneObject(), weapon);
    }
}

TEST_F(WeaponTest, AMeleeWeaponHangsOnABodyByItsHingeAndRidesABoneAsASprite) {
    SceneObject* limb = engine.CreateObject("limb");
    limb->transform.SetPosition({2, 3, 0});
    // A position and angle away from zero make the snap to the limb visible: a weapon left at the
    // origin would fail the pose checks.
    limb->transform.SetRotation(RotationZ(30));
    // The rigid body is what selects the hinge; the bone further down has none.
    auto* body = limb->AddComponent<Rigidbody>();
    SceneObject* onBody = SceneBuilder::Instantiate({"Weapons/Katana"});
    onBody->GetComponent<IWeapon>()->OnConnected(limb);
    EXPECT_EQ(onBody->Parent(), nullptr) << "stays unparented";
    EXPECT_EQ(onBody->GetComponent<HingeJoint>()->connectedBody.get(), body);
    EXPECT_FALSE(onBody->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_NEAR(glm::distance(onBody->transform.Position(), glm::vec3(2, 3, 0)), 0, 1e-5f);
    EXPECT_NEAR(AngleOf(onBody->transform.Rotation()), 30, 1e-3f);

    SceneObject* bone = engine.CreateObject("bone");
    SceneObject* onBone = SceneBuilder::Instantiate({"Weapons/Bat"});
    onBone->GetComponent<IWeapon>()->OnConnected(bone);
    engine.Frame(frame);
    EXPECT_EQ(onBone->Parent(), bone);
    EXPECT_EQ(onBone->GetComponent<HingeJoint>(), nullptr);
    EXPECT_EQ(onBone->GetComponentInChildren<Rigidbody>(true), nullptr);
    EXPECT_EQ(onBone->GetComponentInChildren<Collider>(true), nullptr) << "a sprite only: it touches nothing";
    EXPECT_EQ(onBone->transform.localPosition(), glm::vec3(0));
}

// Bullets alive now, by object.
std::vector<SceneObject*> Bullets() {
    std::vector<SceneObject*> bullets;
    // The object's name is the sole mark of a bullet here, so renaming it in the template needs
    // the same change in this search.
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>())
        if (body->sceneObject().name == "Bullet") bullets.push_back(&body->sceneObject());
    return bullets;
}

TEST_F(WeaponTest, APistolFiresWhenAttachedThenEveryOneToTwoSecondsAndEachBulletLivesThreeSeconds) {
    SceneObject* hand = engine.CreateObject("hand");
    SceneObject* pistol = SceneBuilder::Instantiate({"Weapons/Pistol"});
    pistol->GetComponent<IWeapon>()->OnConnected(hand);
    EXPECT_EQ(pistol->Parent(), hand);
    ASSERT_EQ(Bullets().size(), 1u) << "the first shot in the frame of attaching";
    struct Shot {
        // A Ref turns empty once its object is destroyed, which is how the loop notices a bullet's
        // end; a raw pointer would dangle.
        Ref<SceneObject> bullet;
        double fired;
        // Negative while the bullet is still alive.
        double gone = -1;
    };
    std::vector<Shot> shots{{Bullets().front(), Time::GameTime()}};
    // Ten seconds of frames. With gaps of at most about 2 s that yields the first shot and at
    // least four more, hence the minimum of five.
    for (int i = 0; i < 60 * 10; ++i) {
        engine.Frame(frame);
        double now = Time::GameTime();
        for (Shot& s : shots)
            if (!s.bullet && s.gone < 0) s.gone = now;
        // The Ref of a dead bullet gives null, so a new bullet that gets a reused address is still
        // recorded as a new shot.
        for (SceneObject* b : Bullets())
            if (std::none_of(shots.begin(), shots.end(), [&](const Shot& s) { return s.bullet.get() == b; }))
                shots.push_back({b, now});
    }
    ASSERT_GE(shots.size(), 5u);
    for (size_t i = 1; i < shots.size(); ++i) {
        double gap = shots[i].fired - shots[i - 1].fired;
        // Times are sampled once per frame, so a gap may look up to one frame shorter or longer
        // than it is.
        EXPECT_GE(gap, 1 - frame) << i;
        EXPECT_LE(gap, 2 + frame) << i;
    }
    // Bullets fired in the last 3 s are still flying when the loop ends and have no lifetime to
    // check.
    for (const Shot& s : shots)
        if (s.gone >= 0) {
            EXPECT_NEAR(s.gone - s.fired, 3, 1.5 * frame);
        }
}

TEST_F(WeaponTest, APistolOnAFigureMovedOutOfThePlayPlaneHitsNothing) {
    SceneObject* hand = engine.CreateObject("hand");
    hand->transform.SetPosition({0, 0, -1000});
    SceneBuilder::Instantiate({"Weapons/Pistol"})->GetComponent<IWeapon>()->OnConnected(hand);
    // The condition is never met, so this runs to its limit of 3, beyond the longest gap of 2
    // between shots.
    RunUntil([] { return false; }, 3);
    EXPECT_TRUE(Bullets().empty());
}

}  // namespace
