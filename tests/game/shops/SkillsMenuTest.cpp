// The skills panel on the level's HUD: the ladder indices, buying and switching levels with the
// minus and plus controls, the values stored for the launch, blood levels paid by videos, the
// badge count and closing.
#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "game/core/Economy.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/shops/SkillsMenu.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"

using namespace engine;

namespace {

// States in these ladders are 0 for a level not owned, 1 for one owned but switched off and 2 for
// one in use; index 0 is the free base level.
std::vector<SkillPeace> Ladder(std::vector<int32_t> states) {
    std::vector<SkillPeace> skills;
    for (size_t i = 0; i < states.size(); ++i) skills.push_back({static_cast<int32_t>(i), states[i], 100, 1});
    return skills;
}

TEST(SkillLadder, ActiveAndOwnedLevelsNeverCountTheBase) {
    struct Case {
        std::vector<int32_t> states;
        // Expected indices: the highest level in use, the highest one owned but switched off, and
        // the higher of the two. Each is 0 when no level above the base qualifies.
        int32_t used, unlocked, owned;
    };
    // In the first case levels 1 and 2 are on and 3 and 4 are owned but off, giving 2, 4 and 4.
    // With every level in use nothing is merely unlocked, so the middle answer falls to 0, and an
    // empty ladder must give 0 as well.
    for (const Case& c : {Case{{2, 2, 2, 1, 1, 0, 0, 0}, 2, 4, 4}, Case{{2, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
                          Case{{0, 0, 0}, 0, 0, 0}, Case{{2, 1, 0}, 0, 1, 1}, Case{{2, 2, 2, 2, 2}, 4, 0, 4}, Case{{}, 0, 0, 0}}) {
        auto skills = Ladder(c.states);
        EXPECT_EQ(SkillsMenu::GetLastUsedSkillPeace(skills), c.used) << ::testing::PrintToString(c.states);
        EXPECT_EQ(SkillsMenu::GetLastUnlockedSkillPeace(skills), c.unlocked) << ::testing::PrintToString(c.states);
        EXPECT_EQ(SkillsMenu::GetLastUnlockedOrUsedSkillPeace(skills), c.owned) << ::testing::PrintToString(c.states);
    }
}

// Drives the real panel through taps and checks both the labels and the stored preferences. A test
// calls Open before any helper that looks inside the panel.
class SkillsMenuTest : public HudFixture {
protected:
    // Preferences a test wants the menu to start from have to be stored before this call. The
    // panel pointer is taken after Load because it comes from the HUD of the loaded level, and the
    // half second lets the opening finish before anything is pressed.
    void Open(int32_t money) {
        Economy::money(money);
        Load();
        panel = &Hud().skillsMenu->sceneObject();
        TapNow("InGame/TopLeft/MenuButtons/SkillsButton");
        Run(0.5);
    }
    SkillsMenu& Menu() { return *dynamic_cast<SkillsMenu*>(Hud().skillsMenu.get()); }
    SceneObject* InPanel(const std::string& path) { return panel->FindChild(path); }
    // Line is Jump, Rotate or Blood. The tap lands on the control's centre on screen, so it takes
    // the same pointer route as a finger, and one more frame runs before the caller checks the
    // result.
    void Press(const std::string& line, const std::string& control) {
        Tap(InPanel("Panel/" + line + "/" + control)->GetComponent<RectTransform>()->ScreenBounds().Center());
        engine.Frame(frame);
    }
    std::string Price(const std::string& line) { return InPanel("Panel/" + line + "/Price")->GetComponent<Text>()->text; }
    // Writes states for levels 1 and up; states[0] is skipped and only keeps the list aligned with
    // the level numbers. This touches preferences alone, so with the panel already open the tests
    // call LoadData before pressing a control.
    void Store(const std::string& key, std::vector<int32_t> states) {
        for (size_t i = 1; i < states.size(); ++i) Preferences::SetInt(key + std::to_string(i), states[i]);
    }
    LocalAdNetwork& Network() { return *LocalAdNetwork::Get(); }

    // Null until Open sets it; InPanel, and with it Press and Price, dereference it.
    SceneObject* panel = nullptr;
};

TEST_F(SkillsMenuTest, AFreshPlayerSeesTheBaseLevelsAndTheFirstPrices) {
    Open(1000);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(Active("InGame")) << "the HUD makes way";
    for (auto* line : {&Menu().jumpForceSkills, &Menu().rotateForceSkills, &Menu().bloodAmountSkills}) {
        EXPECT_EQ(SkillsMenu::GetLastUsedSkillPeace(*line), 0);
        EXPECT_EQ(SkillsMenu::GetLastUnlockedOrUsedSkillPeace(*line), 0);
    }
    // With only the base owned, the label shows the price of level 1.
    EXPECT_EQ(Price("Jump"), "150$");
    EXPECT_EQ(Price("Rotate"), "100$");
    EXPECT_EQ(InPanel("Panel/Money/Amount")->GetComponent<Text>()->text, "1000$");
    EXPECT_TRUE(InPanel("Panel/Blood/Video")->ActiveSelf());
    EXPECT_FALSE(InPanel("Panel/Blood/Max")->ActiveSelf());

    Press("Jump", "Minus");  // nothing to switch off: the values stored are the base's
    EXPECT_EQ(Economy::money(), 1000);
    // The default of -1 makes a key that was never written fail the check instead of passing as a
    // plausible value.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("jump_force_level", -1), 1.0f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("rotate_force_level", -1), 1.0f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("bloodAmount", -1), 2.0f);
}

TEST_F(SkillsMenuTest, PlusBuysTheNextLevelOnceAndMinusSwitchesItOffWithoutARefund) {
    Open(500);
    Press("Jump", "Plus");
    // 500 less 150 for level 1. The label then moves on to level 2's price of 300.
    EXPECT_EQ(Economy::money(), 350);
    EXPECT_EQ(Preferences::GetInt("jump_force_skills_1"), 2);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("jump_force_level"), 1.1f);
    EXPECT_EQ(Price("Jump"), "300$");
    EXPECT_EQ(InPanel("Panel/Money/Amount")->GetComponent<Text>()->text, "350$");
    auto& indicator = *Menu().jumpForceSkillIndicator;
    EXPECT_EQ(indicator.skillIndicators[1]->color, indicator.usedSkillColor);
    EXPECT_EQ(indicator.skillIndicators[2]->color, indicator.lockedSkillColor);

    Press("Jump", "Minus");
    EXPECT_EQ(Economy::money(), 350);
    // The level drops from 2 to 1, not to 0: it stays owned, which is why the next plus costs
    // nothing.
    EXPECT_EQ(Preferences::GetInt("jump_force_skills_1"), 1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("jump_force_level"), 1.0f);
    EXPECT_EQ(indicator.skillIndicators[1]->color, indicator.unlockedSkillColor);
    Press("Jump", "Plus");  // owned: back on for free
    EXPECT_EQ(Economy::money(), 350);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("jump_force_level"), 1.1f);

    Press("Jump", "Plus");  // 300 of 350
    Press("Jump", "Plus");  // 500: not enough, nothing happens
    EXPECT_EQ(Economy::money(), 50);
    EXPECT_EQ(SkillsMenu::GetLastUsedSkillPeace(Menu().jumpForceSkills), 2);
    EXPECT_EQ(Preferences::GetInt("jump_force_skills_3"), 0);

    Press("Rotate", "Plus");  // the rotation line is its own: 100 is too much now
    EXPECT_EQ(Preferences::GetInt("rotate_force_skills_1"), 0);
}

TEST_F(SkillsMenuTest, APartlyOwnedLadderTurnsOnFreeAndShowsThePriceAboveTheOwnedLevels) {
    // Level 2 is the highest in use and level 4 the highest owned, so plus turns on level 3 while
    // the price shown belongs to level 5. With no coins at all, the switch can only succeed if it
    // is free.
    Store("jump_force_skills_", {2, 2, 2, 1, 1, 0, 0, 0});
    Open(0);
    EXPECT_EQ(Price("Jump"), "1200$");  // level 5's
    Press("Jump", "Plus");
    EXPECT_EQ(Preferences::GetInt("jump_force_skills_3"), 2);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("jump_force_level"), 1.3f);

    // Minus steps down one level at a time: from level 1 it lands on the base value 1.0, and from
    // level 2 on level 1's 1.2.
    Store("rotate_force_skills_", {2, 2, 0, 0, 0, 0, 0, 0});
    Menu().LoadData();
    Press("Rotate", "Minus");
    EXPECT_FLOAT_EQ(Preferences::GetFloat("rotate_force_level"), 1.0f);
    Store("rotate_force_skills_", {2, 2, 2, 0, 0, 0, 0, 0});
    Menu().LoadData();
    Press("Rotate", "Minus");
    EXPECT_FLOAT_EQ(Preferences::GetFloat("rotate_force_level"), 1.2f) << "level 1's value";

    Store("rotate_force_skills_", {2, 2, 2, 2, 2, 2, 2, 2});
    Menu().LoadData();
    // The price label is read next without a press in between, so it has to be refreshed by hand
    // after the reload.
    Menu().UpdateIndicators();
    EXPECT_EQ(Price("Rotate"), "MAX");
    Press("Rotate", "Plus");
    EXPECT_EQ(Economy::money(), 0);
    // The last minus left 1.2 stored, so 2.6 shows the value following the reloaded ladder
    // although plus has nothing left to buy.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("rotate_force_level"), 2.6f);
}

TEST_F(SkillsMenuTest, ADamagedStoredStateReadsAsAStateAndTheLaunchReadsTheStoredValues) {
    // Stored states are brought into the range 0 to 2 when read: 77 becomes 2 and -4 becomes 0.
    Preferences::SetInt("jump_force_skills_1", 77);
    Preferences::SetInt("jump_force_skills_2", -4);
    Open(0);
    EXPECT_EQ(Menu().jumpForceSkills[1].state, 2);
    EXPECT_EQ(Menu().jumpForceSkills[2].state, 0);

    Preferences::SetFloat("jump_force_level", 1.5f);
    Preferences::SetFloat("rotate_force_level", 2.3f);
    Hud().GetStartButtonPress(0.5f);
    // 0.5 of the press times the stored 1.5. Level 1 is in use and its own value of 1.1 would give
    // 0.55, so the launch takes the stored number and not the ladder's.
    EXPECT_FLOAT_EQ(Hud().jumpForcePercent, 0.75f);
    EXPECT_FLOAT_EQ(PlayerController::instance->stickmanPhysics->additionalTorquePower, 2.3f);
}

TEST_F(SkillsMenuTest, EachCompletedVideoEarnsOneBloodLevelForNoCoins) {
    Open(300);
    // A rewarded video can be shown only once the network's readiness delay has passed; the second
    // video further down needs the same wait.
    Run(Network().readinessDelay);
    Press("Blood", "Plus");
    Run(0.1);
    ASSERT_TRUE(Network().Showing(AdFormat::rewarded)) << "0.05 s after the tap";
    // The video runs its full length before it is closed, which is what earns the level. The last
    // part of this test closes one at once and gets nothing.
    Run(Network().rewardedSeconds);
    Network().CloseAd();
    Run(0.6);
    EXPECT_EQ(Preferences::GetInt("blood_amount_skills_1"), 2);
    EXPECT_EQ(Preferences::GetInt("blood_amount_skills_2"), 0);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("bloodAmount"), 2.5f);
    EXPECT_EQ(Economy::money(), 300);
    auto& bar = *dynamic_cast<HealthbarIndicator*>(Menu().bloodAmountSkillIndicator.get());
    // Level 1 is the second of five levels counting the base, so the bar fills two fifths of its
    // width.
    EXPECT_FLOAT_EQ(bar.usedHealthbarProgress->sizeDelta.x, bar.usedHealthbarFullWidth * 2 / 5);

    Press("Blood", "Minus");  // switched off, kept: plus turns it on without a video
    EXPECT_FLOAT_EQ(Preferences::GetFloat("bloodAmount"), 2.0f);
    // The bar for owned levels keeps its two fifths, since minus switches the level off without
    // giving it up.
    EXPECT_FLOAT_EQ(bar.unlockedHealthbarProgress->sizeDelta.x, bar.unlockedHealthbarFullWidth * 2 / 5);
    Press("Blood", "Plus");
    Run(0.1);
    EXPECT_FALSE(Network().Showing(AdFormat::rewarded));
    EXPECT_FLOAT_EQ(Preferences::GetFloat("bloodAmount"), 2.5f);

    Run(Network().readinessDelay);
    Press("Blood", "Plus");
    Run(0.1);
    ASSERT_TRUE(Network().Showing(AdFormat::rewarded));
    Network().CloseAd();  // closed early: no level, the error window
    Run(0.6);
    EXPECT_EQ(Preferences::GetInt("blood_amount_skills_2"), 0);
    EXPECT_EQ(DialogWindowsController::instance->currentWindow->dialogText->text,
              "We were unable to show you advert. Try again please.");
}

TEST_F(SkillsMenuTest, TheHudsBloodRewardAddsOneLevelAndTheTopShowsMax) {
    Store("blood_amount_skills_", {2, 2, 2, 2, 0});
    Open(0);
    // Called directly, this grants the level without a video. Level 3 was in use, so level 4, the
    // top one, is added and the stored amount becomes 4.0.
    Menu().RollBloodSkillCodeNoAds(1);
    EXPECT_EQ(Preferences::GetInt("blood_amount_skills_4"), 2);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("bloodAmount"), 4.0f);
    EXPECT_TRUE(InPanel("Panel/Blood/Max")->ActiveSelf());
    EXPECT_FALSE(InPanel("Panel/Blood/Video")->ActiveSelf());
    // The index must stay at 4, the last element, and not run past the end of the ladder.
    Menu().RollBloodSkillCodeNoAds(1);  // at the top: nothing more
    EXPECT_EQ(SkillsMenu::GetLastUsedSkillPeace(Menu().bloodAmountSkills), 4);
}

TEST_F(SkillsMenuTest, TheBadgeCountsTheCoinLaddersWhoseNextLevelIsAffordable) {
    struct Case {
        int32_t money;
        int32_t count;
    };
    Open(0);
    // The next levels cost 100 for rotation and 150 for jumping, so the count changes exactly at
    // those balances. A huge balance still gives 2: ladders are counted, not affordable levels,
    // and blood is left out because it costs no coins.
    for (Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{150, 2}, Case{100000, 2}}) {
        Economy::money(c.money);
        EXPECT_EQ(Menu().GetNotificationValue(), c.count) << c.money;
    }
    // The balance is still 100000 from the last case. Jump's top level is owned but switched off,
    // which is enough to make the ladder full, so only rotation is counted.
    Store("jump_force_skills_", {2, 2, 2, 2, 2, 2, 2, 1});
    EXPECT_EQ(Menu().GetNotificationValue(), 1) << "a full ladder is not counted";
}

TEST_F(SkillsMenuTest, TheCloseButtonAndTheBackKeyCloseThePanelAndBringTheHudBack) {
    Open(0);
    Tap(InPanel("Panel/Close")->GetComponent<RectTransform>()->ScreenBounds().Center());
    Run(0.6);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(Active("InGame"));

    // Opening again through the HUD's own button also shows that the HUD responds to taps after
    // the first close.
    TapNow("InGame/TopLeft/MenuButtons/SkillsButton");
    Run(0.6);
    ASSERT_TRUE(panel->ActiveSelf());
    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.6);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(Active("InGame"));
}

}  // namespace
