// The outfit roll: the weighted draw and its guarantee, the saved collection, browsing, skill
// texts, the badge count, and the panel on the level's HUD played through pointer events: a
// roll paid with coins or a video, its result, and closing onto the player's figure.
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "HudFixture.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/SpriteView.h"
#include "game/core/Economy.h"
#include "game/ragdoll/OutfitManager.h"
#include "game/ragdoll/PlayerController.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/shops/OutfitCanvas.h"
#include "game/shops/PreviewGroup.h"
#include "game/shops/RollGroup.h"
#include "game/shops/SkinSolver.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"

using namespace engine;

namespace {

// ---- the draw, on its own ------------------------------------------------------------------

class SkinSolverTest : public ::testing::Test {
protected:
    // Preferences in memory keep the count of video rolls away from other tests, and the fixed
    // seed makes the draws the same on each run.
    SkinSolverTest() {
        Preferences::OpenInMemory();
        Random::Seed(11);
    }
    static SkinSolver Solver(std::vector<RandomSkinInfo> rows, RandomPurchaseType type, float luck = 0.3f) {
        return SkinSolver{std::move(rows), luck, type};
    }
};

// Both ends of a slice belong to it, and the next one starts one higher. Weight 10 gives 10 *
// 50000 / 15 = 33333, so the second slice starts at 33334 and, 13333 wide, ends at 46667. A luck
// of 0.3 cuts an owned outfit to 70%, 23333, without sharing the difference out: the other slices
// keep their widths and move down. A luck of 0 leaves owned outfits at full width.
TEST_F(SkinSolverTest, SlicesWeighOwnedOutfitsByTheLuckPercentAndEndInTheEmptySlice) {
    // Weights 10, 4, 1 (sum 15): 50000 / 15 per unit of chance; the empty slice is a fifth of 50000.
    struct Case {
        bool firstOwned;
        float luck;
        std::vector<std::array<int32_t, 3>> slices;  // id, min, max
    };
    const Case cases[] = {
        {false, 0.3f, {{0, 0, 33333}, {1, 33334, 46667}, {2, 46668, 50001}, {-1, 50002, 60002}}},
        {true, 0.3f, {{0, 0, 23333}, {1, 23334, 36667}, {2, 36668, 40001}, {-1, 40002, 50002}}},  // 70%
        {true, 0.0f, {{0, 0, 33333}, {1, 33334, 46667}, {2, 46668, 50001}, {-1, 50002, 60002}}},
    };
    for (const Case& c : cases) {
        auto slices = RandomHelper::Slices(
            Solver({{0, 10, c.firstOwned}, {1, 4, false}, {2, 1, false}}, RandomPurchaseType::coins, c.luck));
        ASSERT_EQ(slices.size(), c.slices.size());
        for (size_t i = 0; i < slices.size(); ++i) {
            EXPECT_EQ(slices[i].participentID, c.slices[i][0]) << i;
            EXPECT_EQ(slices[i].minPeace, c.slices[i][1]) << i;
            EXPECT_EQ(slices[i].maxPeace, c.slices[i][2]) << i;
        }
    }
}

TEST_F(SkinSolverTest, DrawsFollowTheSlicesAndAboutOneInSixWinsNothing) {
    SkinSolver solver = Solver({{0, 10, false}, {1, 4, false}, {2, 1, false}}, RandomPurchaseType::coins);
    std::map<int32_t, int> seen;
    // With this many draws the standard deviation of the largest share is about 0.003, so the
    // tolerances below leave at least five deviations. Fewer draws would need wider tolerances.
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) seen[RandomHelper::GetRandomSkin(solver)]++;
    // Chances (w + 1) / 60004: 0.556, 0.222, 0.056 and the empty slice's 0.167.
    EXPECT_NEAR(seen[0] / double(draws), 0.556, 0.015);
    EXPECT_NEAR(seen[1] / double(draws), 0.222, 0.015);
    EXPECT_NEAR(seen[2] / double(draws), 0.056, 0.008);
    EXPECT_NEAR(seen[-1] / double(draws), 0.167, 0.015);
    EXPECT_EQ(Preferences::GetInt("advertPurchase", 0), 0) << "coin rolls never count";
}

TEST_F(SkinSolverTest, TheFirstTwoVideoRollsYieldANewOutfitAndTheThirdIsWeighted) {
    // Outfit 0 owned and heavy: an unguaranteed draw picks it or nothing most of the time.
    SkinSolver solver = Solver({{0, 1000, true}, {1, 0.01f, false}, {2, 0.01f, false}}, RandomPurchaseType::advert);
    LogCapture log;
    for (int roll = 1; roll <= 2; ++roll) {
        int32_t r = RandomHelper::GetRandomSkin(solver);
        EXPECT_TRUE(r == 1 || r == 2) << roll;
        EXPECT_EQ(Preferences::GetInt("advertPurchase", 0), roll);
        EXPECT_TRUE(log.Contains("ADVERT SAFETY WORKED " + std::to_string(r)));
        // Marks the win as owned and the other light outfit as locked; 3 - r turns 1 into 2 and 2
        // into 1. The second roll so has exactly one outfit to win, and one is still locked when
        // the weighted draws begin.
        solver.skins[static_cast<size_t>(r)].unlocked = true;
        solver.skins[static_cast<size_t>(3 - r)].unlocked = false;  // one still to win
    }
    // Drops the lines of the two guaranteed rolls, so that the last check on the log sees the
    // weighted draws alone.
    log.Clear();
    for (int i = 0; i < 50; ++i) {
        int32_t r = RandomHelper::GetRandomSkin(solver);
        EXPECT_TRUE(r == 0 || r == -1) << "the weighted draw: " << r;
    }
    // The count stops at two and is not raised by the fifty further video draws, so the guarantee
    // does not come round again.
    EXPECT_EQ(Preferences::GetInt("advertPurchase", 0), 2);
    EXPECT_FALSE(log.Contains("ADVERT SAFETY WORKED"));

    // With the count back at zero a video roll would be guaranteed again, so what follows depends
    // on the purchase type alone.
    Preferences::SetInt("advertPurchase", 0);
    solver.purchaseType = RandomPurchaseType::coins;
    for (int i = 0; i < 50; ++i) EXPECT_NE(RandomHelper::GetRandomSkin(solver), 1);
    EXPECT_EQ(Preferences::GetInt("advertPurchase", 0), 0) << "coin rolls never use the guarantee";
}

// ---- the panel on the HUD ------------------------------------------------------------------

class OutfitRollTest : public HudFixture {
protected:
    explicit OutfitRollTest(glm::ivec2 drawSize = {0, 0}) : HudFixture(drawSize) {
        engine.AddSystem(std::make_unique<AnimatorSystem>());  // the panel's animations hand the win over
    }

    // Sets the money before the level loads, then opens the panel through its button on the HUD
    // and gives it half a second to appear. A test that needs a saved collection has to store it
    // before calling this.
    void Open(int32_t money) {
        Economy::money(money);
        Load();
        TapNow("InGame/TopLeft/MenuButtons/OutfitsButton");
        Run(0.5);
    }
    OutfitCanvas& Panel() { return *Hud().outfitMenu->sceneObject().GetComponent<OutfitCanvas>(); }
    RollGroup& Strip() { return *Panel().rollGroup; }
    SceneObject* InPanel(const std::string& path) { return Panel().sceneObject().FindChild(path); }
    // Taps the middle of the control's current screen rectangle instead of calling its handler, so
    // the control must already be showing and in place. The frames afterwards let the windows it
    // opens or closes settle before the next tap.
    void TapPanel(const std::string& path) {
        Tap(InPanel(path)->GetComponent<RectTransform>()->ScreenBounds().Center());
        Run(0.3);
    }
    // From the ROLL button, through the buy menu, to the strip's result and its animation.
    void RollWithCoins() {
        TapPanel("Roll/RollButton");
        TapPanel("BuyMenu/Window/Usual/Coins");
    }
    // Gives up after 1200 frames so that a strip that never stops fails the test instead of
    // hanging it. The assertion leaves only this helper, and the calling test goes on to its own
    // checks.
    void RunUntilStripStops() {
        for (int i = 0; i < 60 * 20 && Strip().rollState != RollGroup::RollState::none; ++i) engine.Frame(frame);
        ASSERT_EQ(Strip().rollState, RollGroup::RollState::none);
    }
    // The win and the miss are told apart by the state on the animator's layer 1.
    std::string ResultState() { return Panel().outfitCanvasAnimator->CurrentStateName(1); }
    // Gives an empty text when no window is current or the current one is hidden, so a test can
    // compare the wording without first checking for a window.
    std::string DialogText() {
        DialogWindow* window = DialogWindowsController::instance->currentWindow.get();
        return window && window->dialogWindow->ActiveInHierarchy() ? window->dialogText->text : "";
    }
    // Attachments the preview figure wears (a frame after a change: the old ones go at its end).
    size_t PreviewAttachments() {
        size_t n = 0;
        auto* holder = Panel().previewStickmanOutfit->limbsHolder();
        // Looks only at the direct children of each limb point and counts those whose name begins
        // with the prefix; rfind from position 0 matches nowhere but at the start.
        for (Transform* point : holder->GetLimbs())
            for (auto& child : point->Owner().Children())
                if (child->name.rfind("attachment_", 0) == 0) ++n;
        return n;
    }
    // The number an outfit should put on the figure. Comparing it with the count on the preview
    // catches pieces left over from the previous outfit as well as missing ones.
    static size_t PresetAttachments(const OutfitPreset& preset) {
        size_t n = 0;
        for (const OutfitLimb& limb : preset.limbs) n += limb.attachments.size();
        return n;
    }
};

TEST_F(OutfitRollTest, ANewPlayerOwnsTheClassicOutfitOnlyAndThePanelShowsIt) {
    Open(0);
    // The collection holds catalogue numbers, and Classic is number 0. With 14 outfits in the
    // catalogue, 13 remain locked.
    EXPECT_EQ(Panel().unlockedSkins, std::vector<int32_t>{0});
    EXPECT_EQ(Panel().lockedSkins().size(), 13u);
    ASSERT_EQ(Panel().skins.size(), 14u);
    EXPECT_EQ(Panel().skins[12].displayName, "Golden");
    EXPECT_EQ(Panel().skins[12].starsCount, 5);
    EXPECT_FLOAT_EQ(Panel().skins[12].dropChance, 0.5f);
    EXPECT_FLOAT_EQ(Panel().skins[7].skinSkills.jumpForceMultiplier, 0.9f);
    EXPECT_EQ(Panel().moneyText->text, "0$");
    EXPECT_EQ(Panel().previewGroup->previewSkinName->text, "Classic");
    EXPECT_EQ(Panel().previewStickmanAnimator->CurrentStateName(0), "idle_outfit_show");
    EXPECT_FALSE(Active("InGame")) << "the HUD makes way";
}

TEST_F(OutfitRollTest, TheCollectionIsSavedWithATerminatorAndADamagedEntryIsSkipped) {
    Preferences::SetInt("unlocked_skins_1", 4);
    Preferences::SetInt("unlocked_skins_2", 99);  // not in the catalogue
    Preferences::SetInt("unlocked_skins_3", 9);
    Preferences::SetInt("unlocked_skins_5", 2);  // after the gap: not read
    Preferences::SetInt("current_skin_shop_id", 2);
    // Reading skips the unknown 99 but stops at the missing fourth key, which leaves 0, 4 and 9.
    Open(0);
    EXPECT_EQ(Panel().unlockedSkins, (std::vector<int32_t>{0, 4, 9}));
    // This is a position in the owned list and not a catalogue number: position 2 holds outfit 9,
    // the Superhero.
    EXPECT_EQ(Panel().currentSkinID, 2);
    EXPECT_EQ(Panel().previewGroup->previewSkinName->text, "Superhero");
    // Saving closes the hole left by the skipped entry: 9 moves from the third key to the second,
    // and -1 after it ends the list. The current outfit is stored as catalogue number 9, next to
    // its position 2.
    Panel().SaveData();
    EXPECT_EQ(Preferences::GetInt("unlocked_skins_2", 0), 9);
    EXPECT_EQ(Preferences::GetInt("unlocked_skins_3", 0), -1);
    EXPECT_EQ(Preferences::GetInt("current_skin", 0), 9);
}

TEST_F(OutfitRollTest, BrowsingWrapsAndStoresTheShownOutfitsSkills) {
    Preferences::SetInt("unlocked_skins_1", 7);
    Preferences::SetInt("unlocked_skins_2", 12);
    Open(0);
    struct Step {
        const char* arrow;
        int32_t position;
        const char* name;
        float jump;
    };
    // The owned list is 0, 7, 12, so going back from position 0 wraps to position 2, Golden, and
    // going on from there wraps to Classic. The jump factor is the one stored for the outfit on
    // show.
    const Step steps[] = {{"Preview/Previous", 2, "Golden", 1.25f}, {"Preview/Next", 0, "Classic", 1},
                          {"Preview/Next", 1, "Knight", 0.9f},      {"Preview/Next", 2, "Golden", 1.25f},
                          {"Preview/Next", 0, "Classic", 1}};
    for (const Step& s : steps) {
        TapPanel(s.arrow);
        EXPECT_EQ(Panel().currentSkinID, s.position) << s.name;
        EXPECT_EQ(Panel().previewGroup->previewSkinName->text, s.name);
        // No outfit has a factor of -1, so this default makes a value that was never stored fail
        // the check.
        EXPECT_FLOAT_EQ(Preferences::GetFloat("skinJumpForceMultiplier", -1), s.jump) << s.name;
    }
    // The steps ended on Classic, so one step back wraps to Golden again, catalogue number 12.
    TapPanel("Preview/Previous");  // Golden
    EXPECT_EQ(PreviewAttachments(), PresetAttachments(Panel().previewStickmanOutfit->outfitPresets[12]));
    EXPECT_EQ(Panel().previewGroup->damageMultiplierText->text, "+ 25%");
}

TEST_F(OutfitRollTest, SkillTextsAndStars) {
    Open(0);
    PreviewGroup& preview = *Panel().previewGroup;
    // The text is the distance from 1 in percent, and exactly 1 has a wording of its own. As a
    // float 1.05 lies slightly under its decimal value and gives about 4.999995, so the percentage
    // has to be rounded: cutting it off would show 4.
    const std::pair<float, const char*> texts[] = {{1.25f, "+ 25%"}, {0.9f, "- 10%"}, {1, "none"}, {1.05f, "+ 5%"}, {1.5f, "+ 50%"}};
    for (auto [m, text] : texts) EXPECT_EQ(preview.SkillText(m), text) << m;
    // Three stars light indexes 0 to 2, so index 3 is the first dark one.
    preview.SetStarsProgress(3);
    EXPECT_EQ(preview.stars[2]->color, preview.starEnabledColor);
    EXPECT_EQ(preview.stars[3]->color, preview.starDisabledColor);
}

// A roll costs 500, so 1234 pays for two. 5000 would pay for ten, but with nine of the 14 outfits
// owned the badge stops at the five still locked, and 499 pays for none.
TEST_F(OutfitRollTest, TheBadgeCountsAffordableRollsUpToTheLockedOutfits) {
    for (int i = 1; i <= 8; ++i) Preferences::SetInt("unlocked_skins_" + std::to_string(i), i);  // 5 locked
    Open(1234);
    EXPECT_EQ(Panel().GetNotificationValue(), 2);
    Economy::money(5000);
    EXPECT_EQ(Panel().GetNotificationValue(), 5);
    Economy::money(499);
    EXPECT_EQ(Panel().GetNotificationValue(), 0);
}

TEST_F(OutfitRollTest, ACoinRollTakesThePriceOnceSpinsWithinItsTimeAndShowsItsResult) {
    // A new service starts with an empty queue, so the single event expected below can only come
    // from this purchase.
    NAnalytics::InstallSdk(std::make_unique<LocalAnalytics>(LocalAnalytics::Config{}));
    Open(1000);
    TapPanel("Roll/RollButton");
    ASSERT_TRUE(InPanel("BuyMenu")->ActiveInHierarchy());
    // The two taps follow each other without the pause that TapPanel adds, as a quick double tap
    // would.
    Tap(InPanel("BuyMenu/Window/Usual/Coins")->GetComponent<RectTransform>()->ScreenBounds().Center());
    Tap(InPanel("BuyMenu/Window/Usual/Coins")->GetComponent<RectTransform>()->ScreenBounds().Center());
    EXPECT_EQ(Economy::money(), 500) << "a double tap pays once";
    ASSERT_EQ(NAnalytics::Sdk().Queue().Events().size(), 1u);
    nlohmann::json spent = nlohmann::json::parse(NAnalytics::Sdk().Queue().Events().back().line);
    EXPECT_EQ(spent["itemType"], "BuyLootbox");
    EXPECT_EQ(spent["itemId"], "outfit_lootbox");
    EXPECT_EQ(spent["amount"], 500.0);
    NAnalytics::InstallSdk(nullptr);
    EXPECT_EQ(Strip().rollState, RollGroup::RollState::rolling);
    // The spin time varies from roll to roll, from one second under the base time to five over it.
    EXPECT_GE(Strip().rollTime, Strip().baseRollTime - 1);
    EXPECT_LE(Strip().rollTime, Strip().baseRollTime + 5);
    // A close request during the roll must be ignored, or the panel would vanish before the result
    // is handed over.
    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.5);
    EXPECT_TRUE(Panel().sceneObject().ActiveInHierarchy()) << "the panel stays while the roll runs";
    RunUntilStripStops();
    RollGroup::RollItem* closest = Strip().ClosestItem();
    ASSERT_NE(closest, nullptr);
    EXPECT_GE(closest->progress, 0.5f);
    EXPECT_FALSE(closest->rect->sceneObject().ActiveSelf()) << "the centre box opened or cracked";
    // The draw may go either way, so the test reads the outcome from the animation and then holds
    // the collection to it: two outfits after a win, one after a miss. The price stays paid in
    // both cases.
    const bool won = ResultState() == "unlockNewItem";
    EXPECT_TRUE(won || ResultState() == "unlockNewItemFailed") << ResultState();
    Run(3);
    EXPECT_EQ(Panel().unlockedSkins.size(), won ? 2u : 1u);
    EXPECT_EQ(Economy::money(), 500);
}

TEST_F(OutfitRollTest, AnOwnedDrawCracksLikeTheEmptySlice) {
    Open(600);
    // With weight on Classic alone, practically every draw ends on Classic or in the empty slice.
    // Classic is already owned, so both must look like a miss, and the test need not know which
    // one came up.
    for (OutfitSkin& skin : Panel().skins) skin.dropChance = skin.outfitShopID == 0 ? 1 : 0;  // only Classic, owned
    LogCapture log;
    RollWithCoins();
    RunUntilStripStops();
    EXPECT_EQ(ResultState(), "unlockNewItemFailed");
    Run(3);
    EXPECT_EQ(Panel().unlockedSkins, std::vector<int32_t>{0});
    // 600 less the price of 500: drawing an owned outfit gives nothing back.
    EXPECT_EQ(Economy::money(), 100);
}

TEST_F(OutfitRollTest, TwoVideoRollsAlwaysWinAndThePreviewWearsTheWin) {
    Open(0);
    LocalAdNetwork& network = *LocalAdNetwork::Get();
    // Videos can be shown only once the network has had its readiness delay, so this has to pass
    // before the first tap on the video button.
    Run(network.readinessDelay);
    // Where the boxes stand before the first roll. Each roll moves and hides boxes, and the strip
    // is compared with these positions after every win.
    std::vector<glm::vec2> waiting;
    for (const RollGroup::RollItem& item : Strip().rollItems) waiting.push_back(item.rect->anchoredPosition);
    for (int roll = 1; roll <= 2; ++roll) {
        TapPanel("Roll/RollButton");
        TapPanel("BuyMenu/Window/Usual/Video");
        ASSERT_TRUE(network.Showing(AdFormat::rewarded)) << roll;
        // Runs slightly past the full length of the video, so closing it afterwards earns the
        // reward.
        Run(network.rewardedSeconds + 0.1);
        network.CloseAd();
        Run(0.6);
        ASSERT_EQ(Strip().rollState, RollGroup::RollState::rolling) << roll;
        RunUntilStripStops();
        EXPECT_EQ(ResultState(), "unlockNewItem");
        Run(3);
        ASSERT_EQ(Panel().unlockedSkins.size(), static_cast<size_t>(roll + 1));
        EXPECT_EQ(Preferences::GetInt("advertPurchase", 0), roll);
        // A win goes to the end of the owned list, so after the first roll its position is 1 and
        // after the second 2, the same as the roll number. The catalogue number found there is
        // what the preferences, the name and the attachments are checked against.
        int32_t won = Panel().unlockedSkins.back();
        EXPECT_EQ(Panel().currentSkinID, roll) << "the win becomes current";
        EXPECT_EQ(Preferences::GetInt("current_skin", -1), won);
        EXPECT_EQ(Panel().previewGroup->previewSkinName->text, Panel().skins[static_cast<size_t>(won)].displayName);
        EXPECT_EQ(PreviewAttachments(), PresetAttachments(Panel().previewStickmanOutfit->outfitPresets[static_cast<size_t>(won)]));
        EXPECT_FLOAT_EQ(Preferences::GetFloat("skinDamageMultiplier", -1), Panel().skins[static_cast<size_t>(won)].skinSkills.damageMultiplier);
        for (size_t i = 0; i < waiting.size(); ++i) {  // the strip stands full again, ready for the next roll
            const RollGroup::RollItem& item = Strip().rollItems[i];
            EXPECT_TRUE(item.rect->sceneObject().ActiveSelf()) << "box " << i;
            EXPECT_EQ(item.rect->anchoredPosition, waiting[i]) << "box " << i;
        }
    }
    EXPECT_EQ(Economy::money(), 0);
}

TEST_F(OutfitRollTest, AVideoClosedEarlyOrTooFewCoinsStartNoRoll) {
    Open(300);
    LocalAdNetwork& network = *LocalAdNetwork::Get();
    Run(network.readinessDelay);
    TapPanel("Roll/RollButton");
    TapPanel("BuyMenu/Window/Usual/Coins");
    EXPECT_EQ(DialogText(), "You don't have enough money!");
    EXPECT_EQ(Economy::money(), 300);
    EXPECT_EQ(Strip().rollState, RollGroup::RollState::none);
    // The error window closes first and leaves the buy menu open beneath it, so the video button
    // can be tapped without pressing ROLL again.
    KeyEventHandler::instance()->FireCloseEvent();  // the error window
    Run(0.5);
    TapPanel("BuyMenu/Window/Usual/Video");
    // Only the 0.3 seconds of TapPanel have passed, too little for the reward. The count of video
    // rolls must stay at zero, so that an unfinished video does not use up one of the two
    // guaranteed wins.
    network.CloseAd();
    Run(0.6);
    EXPECT_EQ(DialogText(), "We were unable to show you advert. Try again please.");
    EXPECT_EQ(Strip().rollState, RollGroup::RollState::none);
    EXPECT_EQ(Preferences::GetInt("advertPurchase", 0), 0);
}

TEST_F(OutfitRollTest, EverythingOwnedShowsTheAllOwnedFaceAndCannotRoll) {
    // Numbers 1 to 13 join Classic, which makes all 14 outfits owned.
    for (int i = 1; i < 14; ++i) Preferences::SetInt("unlocked_skins_" + std::to_string(i), i);
    Open(5000);
    TapPanel("Roll/RollButton");
    EXPECT_TRUE(InPanel("BuyMenu/Window/AllOwned")->ActiveInHierarchy());
    EXPECT_FALSE(InPanel("BuyMenu/Window/Usual")->ActiveInHierarchy());
    // The coin button is hidden in this state, so the purchase is called directly to show that it
    // refuses by itself and does not rely on the button being out of reach.
    Panel().BuyRoll();
    EXPECT_EQ(Economy::money(), 5000);
    EXPECT_EQ(Strip().rollState, RollGroup::RollState::none);
}

// One close request closes one layer, the topmost first. Closing the panel then dresses the player
// in the outfit that was on show.
TEST_F(OutfitRollTest, TheBackKeyClosesTheBuyMenuThenThePanelAndThePlayerWearsTheShownOutfit) {
    Preferences::SetInt("unlocked_skins_1", 11);
    Open(0);
    TapPanel("Preview/Next");  // Samurai
    TapPanel("Roll/RollButton");
    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.3);
    EXPECT_FALSE(InPanel("BuyMenu")->ActiveInHierarchy());
    EXPECT_TRUE(Panel().sceneObject().ActiveInHierarchy());
    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.5);
    EXPECT_FALSE(Panel().sceneObject().ActiveInHierarchy());
    EXPECT_TRUE(Active("InGame"));
    // The owned list is 0 and 11, so the shown outfit is saved both as catalogue number 11 and as
    // position 1.
    EXPECT_EQ(Preferences::GetInt("current_skin", 0), 11);
    EXPECT_EQ(Preferences::GetInt("current_skin_shop_id", 0), 1);
    EXPECT_EQ(PlayerController::instance->outfitManager->currentPreset, 11);
}

TEST_F(OutfitRollTest, RandomTapsAndBackKeysNeverPayARollTwiceOrGoBelowZero) {
    // Enough for five rolls with 100 left over, so the random run can also reach the point where a
    // sixth is refused.
    Open(2600);
    const char* const targets[] = {"Roll/RollButton", "BuyMenu/Window/Usual/Coins", "BuyMenu/Window/Close",
                                   "Preview/Previous", "Preview/Next", "Top/Close"};
    // A fixed seed gives the same sequence of numbers on each run, so a failing step can be
    // reached again.
    std::mt19937 random(4);
    int coinRolls = 0;
    // Counts the rolls that start during the action (a tap starts one at once).
    auto watch = [&](auto action) {
        bool idle = Strip().rollState == RollGroup::RollState::none;
        action();
        if (idle && Strip().rollState == RollGroup::RollState::rolling) ++coinRolls;
    };
    auto frames = [&](int n) {
        // Frames are watched as well as taps, since a roll that began during a frame would
        // otherwise be missing from the count and upset the balance check.
        for (int i = 0; i < n; ++i) watch([&] { engine.Frame(frame); });
    };
    for (int step = 0; step < 300; ++step) {
        if (!Panel().sceneObject().ActiveInHierarchy()) {
            TapNow("InGame/TopLeft/MenuButtons/OutfitsButton");  // closed: open it again
        } else if (random() % 8 == 0) {
            KeyEventHandler::instance()->FireCloseEvent();
        } else {
            SceneObject* target = InPanel(targets[random() % std::size(targets)]);
            // Controls that are hidden at the moment are passed over; the step still runs its
            // frames and its checks.
            if (target->ActiveInHierarchy()) watch([&] { Tap(target->GetComponent<RectTransform>()->ScreenBounds().Center()); });
        }
        frames(1 + static_cast<int>(random() % 40));
        ASSERT_GE(Economy::money(), 0);
        // Ties the money to the rolls seen to start: a roll paid twice, a payment without a roll
        // or a free roll would each break the equality at the step where it happened.
        ASSERT_EQ(Economy::money(), 2600 - 500 * coinRolls) << "step " << step;
    }
    // Without at least one roll the checks above would hold trivially.
    EXPECT_GT(coinRolls, 0);
}

// The preview figure is drawn by the panel, inside its card, and left out of the world.
class OutfitPreviewDrawingTest : public OutfitRollTest {
protected:
    OutfitPreviewDrawingTest() : OutfitRollTest({960, 540}) { render->SetDrawing(false); }  // only the frame looked at
};

TEST_F(OutfitPreviewDrawingTest, TheFigureStandsInItsCardWithItsHeadAboveTheFeet) {
    Open(0);
    // Drawing is switched on only after the panel has opened, so the frames of the opening are not
    // rendered.
    render->SetDrawing(true);
    engine.Frame(frame);
    SceneObject* figure = InPanel("Preview/View/Figure");
    int interfaceLayer = Layers::NameToLayer("UI");
    for (auto* sprite : figure->GetComponentsInChildren<SpriteRenderer>()) EXPECT_EQ(sprite->sceneObject().layer, interfaceLayer);
    // The head is about 280 canvas units (140 pixels here) above the feet line.
    glm::vec2 feet = InPanel("Preview/View")->GetComponent<RectTransform>()->ScreenBounds().Center();
    // The middle of the card gives the column and its lower edge the feet line. Screen y grows
    // downwards, so the offsets above the feet are negative.
    feet.y = InPanel("Preview/View")->GetComponent<RectTransform>()->ScreenBounds().max.y;
    const Color head{0xF4 / 255.0f, 0xB9 / 255.0f, 0x42 / 255.0f, 1};
    // Adds up the differences in the three colour channels and leaves alpha out. The limit of 0.08
    // allows about 20 steps of 255 in total, enough for small rounding differences.
    auto near = [](Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.08f; };
    int headPixels = 0, lowHeadPixels = 0;
    auto count = [&] {
        headPixels = lowHeadPixels = 0;
        // Samples every second pixel from 170 above the feet line down to it, within 30 to either
        // side. Matches more than 100 above it count as the head, which is expected near 140, and
        // all others as low.
        for (int y = -170; y <= 0; y += 2)
            for (int x = -30; x <= 30; x += 2)
                if (near(render->ReadPixel(static_cast<int>(feet.x) + x, static_cast<int>(feet.y) + y), head))
                    ++(y < -100 ? headPixels : lowHeadPixels);
    };
    count();
    EXPECT_GT(headPixels, 10) << "the head is drawn high in the card";
    // Head colour near the feet would mean that the figure is upside down or placed too low.
    EXPECT_EQ(lowHeadPixels, 0);
    // Only the view is switched off and the figure stays in the scene, so any head colour left
    // after the next frame would have been drawn by the world.
    InPanel("Preview/View")->GetComponent<SpriteView>()->SetEnabled(false);
    engine.Frame(frame);
    count();
    EXPECT_EQ(headPixels, 0) << "the world does not draw the figure: only the view does";
}

}  // namespace
