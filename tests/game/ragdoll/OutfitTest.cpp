// Outfits and weapons built onto the shipped player's figure and ragdoll.
#include "tests/LevelFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/HingeJoint.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/IWeapon.h"
#include "game/combat/Katana.h"
#include "game/combat/Pistol.h"
#include "game/ragdoll/OutfitManager.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/WeaponManager.h"

using namespace engine;

namespace {

// The player is built in Make, not in the constructor, so that each test can choose its skin and
// weapon first. Until then the player pointer is null.
class OutfitTest : public LevelFixture {
protected:
    void Make(int skin = 0, int weapon = 0) {
        // Both choices are stored before the player is instantiated, because it dresses itself
        // from them: after Make(7, 2) and its single frame the figure already has its attachments
        // and a katana.
        Preferences::SetInt("current_skin", skin);
        Preferences::SetInt("currentWeaponID", weapon);
        player = SceneBuilder::Instantiate({"Player/Player"})->GetComponent<PlayerController>();
        engine.Frame(frame);
    }
    OutfitManager& Outfits() { return *player->outfitManager; }
    WeaponManager& Weapons() { return *player->weaponManager; }
    StickmanAnimator& Figure() { return *player->stickmanAnim; }
    SARSystem::SARActor& Ragdoll() { return *player->stickmanPhysics; }
    // Attachment objects under the holder's points, and points whose own sprite is hidden.
    static int Attachments(IOutfitLimbsHolder& holder) {
        int count = 0;
        // Only direct children whose name starts with "attachment_" count, since rfind with
        // position 0 is a prefix test. A weapon under the same point is therefore left out.
        for (Transform* point : holder.GetLimbs())
            for (auto& child : point->Owner().Children())
                if (child->name.rfind("attachment_", 0) == 0) ++count;
        return count;
    }
    static int Hidden(IOutfitLimbsHolder& holder) {
        int count = 0;
        for (Transform* point : holder.GetLimbs()) count += !point->Owner().GetComponent<SpriteRenderer>()->Enabled();
        return count;
    }
    static int PresetAttachments(const OutfitPreset& preset) {
        int count = 0;
        for (auto& limb : preset.limbs) count += static_cast<int>(limb.attachments.size());
        return count;
    }
    PlayerController* player = nullptr;
};

TEST_F(OutfitTest, TheShippedCataloguesHoldFourteenOutfitsAndSixWeapons) {
    Make();
    ASSERT_EQ(Outfits().outfitPresets.size(), 14u);
    EXPECT_TRUE(Outfits().outfitPresets[0].limbs.empty()) << "Classic is the bare figure";
    for (size_t i = 1; i < 14; ++i) EXPECT_GT(PresetAttachments(Outfits().outfitPresets[i]), 0) << i;
    ASSERT_EQ(Weapons().weaponsPresets.size(), 6u);
    EXPECT_TRUE(Weapons().weaponsPresets[0].weaponItems.empty()) << "Bare Fists carries nothing";
    // Presets address points by their index in GetLimbs, so both holders must list equally many
    // points for one preset to fit.
    EXPECT_EQ(Figure().GetLimbs().size(), Ragdoll().GetLimbs().size()) << "one preset fits both holders";
}

// A load has to clear the previous outfit first, or the second one would double the count. Preset
// 0 has no limbs, so loading it amounts to the clearing alone, which must also show the hidden
// sprites again.
TEST_F(OutfitTest, LoadingTwiceLeavesOneSetAndTheEmptyPresetRestoresTheBareFigure) {
    Make();
    const OutfitPreset& golden = Outfits().outfitPresets[12];
    Outfits().LoadPreset(Figure(), golden);
    Outfits().LoadPreset(Figure(), golden);
    engine.Frame(frame);
    EXPECT_EQ(Attachments(Figure()), PresetAttachments(golden));
    EXPECT_GT(Hidden(Figure()), 0) << "tinted limbs hide their own sprite";
    Outfits().LoadPreset(Figure(), Outfits().outfitPresets[0]);
    engine.Frame(frame);
    EXPECT_EQ(Attachments(Figure()), 0);
    EXPECT_EQ(Hidden(Figure()), 0);
}

// The katana hangs under point 6, below the very points that ClearModel strips, so clearing must
// pick out the attachments rather than empty each point.
TEST_F(OutfitTest, ClearingTheOutfitKeepsAWeaponRidingOnAPoint) {
    Make(7, 2);  // Knight with the katana
    EXPECT_GT(Attachments(Figure()), 0);
    Transform* hand = Figure().GetLimbs()[6];
    ASSERT_NE(hand->Owner().GetComponentInChildren<Katana>(), nullptr);
    Outfits().ClearModel(Figure());
    engine.Frame(frame);
    EXPECT_EQ(Attachments(Figure()), 0);
    EXPECT_NE(hand->Owner().GetComponentInChildren<Katana>(), nullptr);
}

// The jump gives the ragdoll its own outfit and weapon while the figure keeps its copies. The
// reset must then both destroy the physical weapon and empty the list that tracks it.
TEST_F(OutfitTest, TheJumpDressesTheRagdollAndAResetClearsItsWeaponsPistolIncluded) {
    Make(9, 3);  // Superhero with the pistol
    player->CopyPhysicsToDummy();
    player->OnJump();
    engine.Frame(frame);
    EXPECT_EQ(Attachments(Ragdoll()), PresetAttachments(Outfits().outfitPresets[9]));
    ASSERT_EQ(Weapons().createdPhysicWeapons.size(), 1u);
    // The Ref turns false once its object is destroyed, so it can still be tested after the reset,
    // where a raw pointer would dangle.
    Ref<SceneObject> pistol = Weapons().createdPhysicWeapons.front();
    EXPECT_EQ(pistol->Parent(), &Ragdoll().GetLimb("rarm2")->sceneObject()) << "on the physical limb, not on its point";
    EXPECT_NE(Figure().GetLimbs()[6]->Owner().GetComponentInChildren<Pistol>(), nullptr) << "the figure keeps its copy";
    player->OnLevelReset();
    engine.Frame(frame);
    EXPECT_FALSE(pistol);
    EXPECT_TRUE(Weapons().createdPhysicWeapons.empty());
}

// Unlike the pistol, which is parented to the limb, the katana is held by a hinge connected to the
// limb's Rigidbody. It exists as soon as OnJump returns, so no frame is needed before the checks.
TEST_F(OutfitTest, AMeleeWeaponOnTheRagdollHangsOnTheHandsBody) {
    Make(0, 2);
    player->CopyPhysicsToDummy();
    player->OnJump();
    ASSERT_EQ(Weapons().createdPhysicWeapons.size(), 1u);
    auto* joint = Weapons().createdPhysicWeapons.front()->GetComponent<HingeJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody.get(), Ragdoll().GetLimb("rarm2")->rb());
}

TEST_F(OutfitTest, BrokenPresetItemsAreLoggedAndSkipped) {
    Make();
    LogCapture log;
    // Valid indices run from 0 to 13, so 14 is the first one past the end. The bad limb comes
    // before the good one, which would expose a load that stopped at the first error.
    OutfitPreset outfit{"Broken", 0, {OutfitLimb{14, {Attachment{}}, true}, OutfitLimb{2, {Attachment{}}, true}}};
    Outfits().LoadPreset(Figure(), outfit);
    EXPECT_TRUE(log.Contains("Outfit 'Broken': limbID 14 is not one of the holder's 14 points; skipped"));
    engine.Frame(frame);
    EXPECT_EQ(Attachments(Figure()), 1) << "the good limb is still built";
    // The same order again: a template without IWeapon, then a point out of range, then a good
    // item that must still be built.
    WeaponPreset weapons{"Broken", 0, {WeaponItem{{"Level/Ground"}, 6, 6}, WeaponItem{{"Weapons/Katana"}, 20, 6},
                                      WeaponItem{{"Weapons/Bat"}, 6, 6}}};
    Weapons().LoadPreset(Figure(), weapons);
    EXPECT_TRUE(log.Contains("Weapon 'Broken' (Level/Ground): no IWeapon on the template; skipped"));
    EXPECT_TRUE(log.Contains("Weapon 'Broken' (Weapons/Katana): limbID 20 is not one of the holder's 14 points; skipped"));
    engine.Frame(frame);
    EXPECT_EQ(FindObjectsOfType<IWeapon>().size(), 1u) << "only the bat";
    Weapons().LoadPlayerPreset(99);
    EXPECT_TRUE(log.Contains("No weapon preset 99 (6 presets)"));
}

}  // namespace
