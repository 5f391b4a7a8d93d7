// The end of a level: the end menu opens 2 s of real time after the win, pays the reward once
// and hides next level on the last level; the coin roll's wheels and its one payment.
#include "HudFixture.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "game/core/Economy.h"
#include "game/ui/GameEndMenu.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/RandomCoins.h"

using namespace engine;

namespace {

// Loads a level, has it won and lets the frames run until the end menu opens, then reads the
// outcome from the HUD's objects and from the stored money. An empty store starts the player with
// 500, so the expected balances are 500 plus the reward unless a test sets money itself. The coin
// roll is tested apart from the menu: its panel is shown first and its routine then started on the
// roll itself.
class EndMenuTest : public HudFixture {
protected:
    // Skips the finish line: result and state are set first, and the reward comes from the caller,
    // not from the stored level rewards.
    void Win(int32_t reward, bool firstPass) {
        Controller().gameResult = GameResult::win;
        Controller().gameState = GameState::ended;
        Hud().OpenGameEndMenu(true, reward, firstPass);
    }
    static constexpr const char* parkourWin = "EndMenu/Window/ParkourPanel/WinGroup";
};

TEST_F(EndMenuTest, OpensTwoSecondsOfRealTimeAfterTheWinEvenInSlowMotion) {
    Load();
    Win(150, true);
    Time::SetTimeScale(0.1f);
    // At a scale of 0.1 these frames advance scaled time by about 0.2 s, so only a real-time wait
    // can open the menu between 1.95 s and 2.05 s.
    Run(1.95);
    EXPECT_FALSE(Active("EndMenu"));
    EXPECT_EQ(Economy::money(), 500);
    Run(0.1);
    EXPECT_TRUE(Active("EndMenu"));
    EXPECT_TRUE(Active(parkourWin));
    EXPECT_FALSE(Find("EndMenu/Window/KillerPanel")->ActiveSelf());
    EXPECT_FALSE(Find("EndMenu/Window/ParkourPanel/LooseGroup")->ActiveSelf());
    EXPECT_TRUE(Active(std::string(parkourWin) + "/FirstPass"));
    EXPECT_EQ(Find(std::string(parkourWin) + "/Reward")->GetComponent<Text>()->text, "+ 150$");
}

TEST_F(EndMenuTest, TheFinishOfTheLevelPaysTheFirstPassRewardThroughTheMenu) {
    Preferences::SetString("currentLevel", "Parkour_0");
    Preferences::SetInt("ParkourLevelRewardFirst_0", 100);
    Preferences::SetInt("ParkourLevelRewardNotFirst_0", 20);
    Load();
    // Load leaves the level waiting for its start, so the run's state is set by hand. The
    // first-pass reward then gives 500 + 100 = 600, where the repeat reward would give 520.
    Controller().gameState = GameState::main;
    Controller().ReachFinish();
    Run(2.1);
    EXPECT_TRUE(Active(std::string(parkourWin) + "/FirstPass"));
    EXPECT_EQ(Preferences::GetInt("money"), 600);
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_0"), 2);
}

TEST_F(EndMenuTest, PaysTheRewardOnceAndShowsTheNewBalance) {
    Preferences::SetInt("money", 720);
    Load();
    Win(50, false);
    Run(2.1);
    // A second payment in these extra seconds would bring 820 instead of 770.
    Run(3);
    EXPECT_EQ(Preferences::GetInt("money"), 770);
    EXPECT_EQ(Hud().moneyText->text, "770$");
    EXPECT_FALSE(Active(std::string(parkourWin) + "/FirstPass"));
    EXPECT_FALSE(Active("InGame"));  // the playing controls fade out under the menu
}

TEST_F(EndMenuTest, NextLevelIsOfferedOnlyWhenThereIsOne) {
    struct Case {
        const char* currentLevel;
        int maxLevel;
        bool offered;
    } cases[] = {{"Parkour_0", 14, true}, {"Parkour_14", 14, false}, {"Parkour_3", 0, false}};
    // The first level is below the highest, 0 < 14; the second is the highest itself; the third
    // lies beyond it, 3 > 0, and must not offer a next one either.
    for (const Case& c : cases) {
        Preferences::SetString("currentLevel", c.currentLevel);
        Preferences::SetInt("maxParkourLevelID", c.maxLevel);
        Load();
        Win(100, true);
        Run(2.1);
        EXPECT_EQ(Active(std::string(parkourWin) + "/NextLevel"), c.offered) << c.currentLevel;
        EXPECT_TRUE(Active(std::string(parkourWin) + "/Restart"));
        EXPECT_TRUE(Active(std::string(parkourWin) + "/Menu"));
        GameEvents::UnregisterAllEvents();
    }
}

TEST_F(EndMenuTest, TheBackKeyLeavesForTheMenuLikeItsMenuButton) {
    Load();
    Win(100, true);
    Run(2.1);
    ASSERT_TRUE(Active("EndMenu"));
    KeyEventHandler::instance()->FireCloseEvent();
    engine.Frame(frame);
    EXPECT_EQ(engine.ActiveScene().name, "main_menu");
    EXPECT_EQ(Economy::money(), 600) << "paid once, when the menu opened";
}

TEST_F(EndMenuTest, KillerLevelsUseTheKillerPanel) {
    Load("KillerLevel_0");
    Win(100, true);
    Run(2.1);
    EXPECT_TRUE(Active("EndMenu/Window/KillerPanel/WinGroup"));
    EXPECT_FALSE(Find("EndMenu/Window/ParkourPanel")->ActiveSelf());
    EXPECT_EQ(Economy::money(), 600);
}

TEST_F(EndMenuTest, CoinRollShowsItsDigitsAndPaysTwiceTheirNumberOnce) {
    for (uint32_t seed : {1u, 7u, 99u}) {
        Random::Seed(seed);
        Preferences::SetInt("money", 500);
        Load();
        RandomCoins& roll = *Hud().coinsRandomizer;
        Hud().FadeCoinsRandomAlpha(true);
        StartRoutine(&roll, roll.randomizeCoins());
        // The wheels stop at about 0.5 + 3 * 1.35 = 4.55 s, so 3 s falls within the spin and 5.5 s
        // after the payment but before the panel fades.
        Run(3);
        EXPECT_EQ(roll.totalRewardText->text, "") << "still spinning";
        Run(2.5);  // three wheels of about 1.35 s each after 0.5 s

        int value = 0;
        for (auto& wheel : roll.randomSlots) {
            ASSERT_EQ(wheel->text.size(), 1u);
            // Wheels reading 4, 0 and 7 build 4, 40 and 407, which pays 814.
            value = value * 10 + (wheel->text[0] - '0');
            EXPECT_EQ(wheel->color, roll.setColor);
        }
        EXPECT_GE(value / 100, 1) << "the first wheel never stops on 0";
        int reward = 2 * value;
        EXPECT_EQ(roll.totalRewardText->text, "+" + std::to_string(reward) + "$");
        EXPECT_EQ(Preferences::GetInt("money"), 500 + reward);
        Run(3);  // fades out after 1.75 s; nothing more is paid
        EXPECT_EQ(Preferences::GetInt("money"), 500 + reward);
        EXPECT_FALSE(Active("CoinRoll"));
        GameEvents::UnregisterAllEvents();
    }
}

TEST_F(EndMenuTest, LeavingDuringTheRollPaysNothing) {
    Load();
    RandomCoins& roll = *Hud().coinsRandomizer;
    Hud().FadeCoinsRandomAlpha(true);
    StartRoutine(&roll, roll.randomizeCoins());
    // Two seconds is inside the roll. The 6 s after the scene change reach past its end, so a
    // routine that outlived its scene would have paid by then.
    Run(2);
    GameEvents::UnregisterAllEvents();
    engine.LoadScene("KillerLevel_0");
    Run(6);
    EXPECT_EQ(Economy::money(), 500);
}

}  // namespace
