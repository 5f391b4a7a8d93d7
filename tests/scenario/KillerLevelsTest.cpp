// The killer levels played headless through the HUD's start charge: scripted throws that win
// each level (resetting in place between throws where the level's budget allows), throws that
// miss, and the killer end menu with its pay-out.
#include "tests/LevelFixture.h"

#include "engine/io/Preferences.h"
#include "game/core/Economy.h"
#include "game/core/KillerGC.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/GameEndMenu.h"

using engine::Preferences;

namespace {

class KillerLevelsTest : public LevelFixture {
protected:
    void Open(int level) {
        Preferences::SetString("currentLevel", "Killer_" + std::to_string(level));
        Preferences::SetInt("KillerLevelRewardFirst_" + std::to_string(level), 100 + 50 * level);
        Load("KillerLevel_" + std::to_string(level));
        RunUntil([] { return false; }, 1);  // the loading screen fades out
    }
    KillerGC& Killer() { return *KillerGC::killerInstance; }
    // One throw with that start-button charge, then 7 s of play; true when the level is won.
    bool Throw(float charge) {
        GameCanvas::instance->GetStartButtonPress(charge);
        if (Level().gameState != GameState::running) return false;
        RunUntil([] { return StickmanLaunchPad::instance->state == LaunchPadState::launched; }, 20);
        return RunUntil([&] { return Level().gameResult == GameResult::win; }, 7);
    }
    // Throws one after another, resetting in place between them; true when the last one wins.
    bool Throws(const std::vector<float>& charges) {
        for (size_t i = 0; i < charges.size(); ++i) {
            if (i > 0) {
                Level().RestartLevel();
                engine.Frame(frame);
                RunUntil([] { return false; }, 0.5);
            }
            if (Throw(charges[i])) return i + 1 == charges.size();
        }
        return false;
    }
};

TEST_F(KillerLevelsTest, Level0AGoodThrowKillsTheEnemyAndTheKillerEndMenuPays) {
    Open(0);
    ASSERT_EQ(Killer().enemies.size(), 1u);
    EXPECT_TRUE(GameCanvas::instance->enemiesLeftGroup->ActiveSelf());
    EXPECT_EQ(GameCanvas::instance->enemiesLeftText->text, "1");
    ASSERT_TRUE(Throw(0.6f));
    EXPECT_EQ(Level().gameState, GameState::ended);
    EXPECT_FALSE(GameCanvas::instance->enemiesLeftGroup->ActiveSelf());
    EXPECT_EQ(Preferences::GetInt("killerLevelProgress_0"), 2);
    EXPECT_EQ(Preferences::GetInt("killerLevelProgress_1"), 1);
    RunUntil([] { return false; }, 4);
    GameEndMenu& menu = *GameCanvas::instance->gameEndMenu;
    EXPECT_TRUE(menu.killerGameMenu->sceneObject().ActiveInHierarchy()) << "the killer panel of the end menu";
    EXPECT_FALSE(menu.parkourGameMenu->sceneObject().ActiveInHierarchy());
    EXPECT_EQ(Economy::money(), 500 + 100);
}

TEST_F(KillerLevelsTest, Level0AThrowThatFallsShortOrFliesOverDoesNotWin) {
    for (float charge : {0.3f, 1.0f}) {
        Open(0);
        EXPECT_FALSE(Throw(charge)) << charge;
        EXPECT_EQ(Killer().enemies.size(), 1u) << charge;
    }
}

struct LevelRun {
    int level;
    size_t enemies;
    int weapon;                  // the equipped weapon slot: later levels are won armed
    std::vector<float> winning;  // charges of consecutive throws
    float miss;
};

class KillerLevelRuns : public KillerLevelsTest, public ::testing::WithParamInterface<LevelRun> {};

TEST_P(KillerLevelRuns, ScriptedThrowsWinAndAMissDoesNot) {
    const LevelRun& run = GetParam();
    Preferences::SetInt("currentWeaponID", run.weapon);
    Open(run.level);
    ASSERT_EQ(Killer().enemies.size(), run.enemies);
    EXPECT_TRUE(Throws(run.winning));
    Open(run.level);
    EXPECT_FALSE(Throw(run.miss));
}

INSTANTIATE_TEST_SUITE_P(Shipped, KillerLevelRuns,
                         ::testing::Values(LevelRun{1, 2, 0, {0.55f}, 0.4f}, LevelRun{2, 3, 0, {0.55f, 0.6f, 0.65f}, 0.4f},
                                           LevelRun{3, 4, 0, {0.6f, 0.65f}, 0.4f},
                                           LevelRun{3, 4, 1, {0.6f, 0.45f}, 0.4f}, LevelRun{4, 5, 2, {0.75f, 0.55f, 0.6f}, 0.4f}),
                         [](const ::testing::TestParamInfo<LevelRun>& info) {
                             return "KillerLevel_" + std::to_string(info.param.level) + "_weapon" +
                                    std::to_string(info.param.weapon);
                         });

}  // namespace
