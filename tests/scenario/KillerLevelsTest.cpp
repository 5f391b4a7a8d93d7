// The killer levels played headless through the HUD's start charge. The winning throws are not
// written down: a greedy search finds them the way a player would, so a retuned level or a changed
// physics step that keeps a level winnable keeps its test green, and one that makes it unwinnable
// within its reset budget (or winnable without a throw) fails it.
#include "tests/LevelFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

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
    // A fresh engine for every load, so the same throws replay the same run.
    void Open(int level) {
        Reboot();
        Preferences::SetInt("currentWeaponID", weapon);
        Preferences::SetString("currentLevel", "Killer_" + std::to_string(level));
        Preferences::SetInt("KillerLevelRewardFirst_" + std::to_string(level), 100 + 50 * level);
        Load("KillerLevel_" + std::to_string(level));
        RunUntil([] { return false; }, 1);  // the loading screen fades out
    }
    int weapon = 0;  // the equipped weapon slot
    KillerGC& Killer() { return *KillerGC::killerInstance; }
    bool Won() { return Level().gameResult == GameResult::win; }
    // One throw with that start-button charge, then 7 s of play; true when the level is won.
    bool Throw(float charge) {
        GameCanvas::instance->GetStartButtonPress(charge);
        if (Level().gameState != GameState::running) return false;
        RunUntil([] { return StickmanLaunchPad::instance->state == LaunchPadState::launched; }, 20);
        return RunUntil([&] { return Won(); }, 7);
    }
    // The next throw of a run: a reset in place after the first, then the throw; the enemies
    // left after it (0: the level is won).
    size_t ThrowNext(float charge, bool first) {
        if (!first) {
            Level().RestartLevel();
            engine.Frame(frame);
            RunUntil([] { return false; }, 0.5);
        }
        return Throw(charge) ? 0 : Killer().enemies.size();
    }
    size_t Play(int level, const std::vector<float>& charges) {
        Open(level);
        size_t left = Killer().enemies.size();
        for (size_t i = 0; i < charges.size() && left > 0; ++i) left = ThrowNext(charges[i], i == 0);
        return left;
    }

    struct Plan {
        std::vector<float> throws;
        int attempts = 0;
        bool won = false;
    };
    // The charges a player tries for a throw: near the one that worked before, then from a short
    // lob to a full throw.
    static std::vector<float> Candidates(std::optional<float> hint) {
        std::vector<int> percents;
        if (hint) {
            const int h = static_cast<int>(std::lround(*hint * 100));
            percents = {h, h - 5, h + 5, h - 10, h + 10};
        }
        for (int percent : {50, 60, 70, 80, 90, 100, 45, 55, 65, 75, 85, 95})
            if (std::find(percents.begin(), percents.end(), percent) == percents.end()) percents.push_back(percent);
        std::vector<float> charges;
        for (int percent : percents)
            if (percent > 0 && percent <= 100) charges.push_back(static_cast<float>(percent) / 100);
        return charges;
    }
    // Throws until the level is won, within the throws its resets in place allow: each throw is
    // the first candidate that kills at least one more enemy. The hint (the throws that won last
    // time) makes the usual case one run; a throw that no longer kills is searched again from a
    // replay of the throws before it, so a retuned level that stays winnable keeps passing. The
    // search gives up after a bounded number of throws.
    static constexpr int maxAttempts = 40;
    Plan FindWinningThrows(int level, const std::vector<float>& hint) {
        Open(level);
        const size_t budget = static_cast<size_t>(std::max(Level().levelResetsCount, 1));
        size_t left = Killer().enemies.size();
        Plan plan;
        bool live = true;  // the running game has played exactly the throws of the plan
        while (left > 0 && plan.throws.size() < budget) {
            const size_t k = plan.throws.size();
            bool progress = false;
            for (float charge : Candidates(k < hint.size() ? std::optional(hint[k]) : std::nullopt)) {
                if (plan.attempts >= maxAttempts) break;
                if (!live) Play(level, plan.throws);
                ++plan.attempts;
                size_t after = ThrowNext(charge, k == 0);
                live = after < left;
                if (live) {
                    plan.throws.push_back(charge);
                    left = after;
                    progress = true;
                    break;
                }
            }
            if (!progress) break;
        }
        plan.won = left == 0;
        return plan;
    }
    static std::string Describe(const Plan& plan) {
        std::string text = std::to_string(plan.attempts) + " attempts, throws";
        for (float charge : plan.throws) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, " %.2f", static_cast<double>(charge));
            text += buffer;
        }
        return text;
    }
};

TEST_F(KillerLevelsTest, Level0AGoodThrowKillsTheEnemyAndTheKillerEndMenuPays) {
    Open(0);
    ASSERT_EQ(Killer().enemies.size(), 1u);
    EXPECT_TRUE(GameCanvas::instance->enemiesLeftGroup->ActiveSelf());
    EXPECT_EQ(GameCanvas::instance->enemiesLeftText->text, "1");
    EXPECT_EQ(Play(0, {1.0f}), 1u) << "a full throw flies over the enemy";
    Plan plan = FindWinningThrows(0, {0.6f});
    ASSERT_TRUE(plan.won) << Describe(plan);
    ASSERT_EQ(Play(0, plan.throws), 0u);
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

struct LevelRun {
    int level;
    size_t enemies;
    int weapon;               // the equipped weapon slot
    std::vector<float> hint;  // throws that won the level when it was last tuned
};

void PrintTo(const LevelRun& run, std::ostream* out) { *out << "KillerLevel_" << run.level << " weapon " << run.weapon; }

class KillerLevelRuns : public KillerLevelsTest, public ::testing::WithParamInterface<LevelRun> {};

// Every level is won within its resets in place, and neither standing still nor a weak throw
// that drops into the pit wins it or kills anyone.
TEST_P(KillerLevelRuns, ThrowsWinWithinTheResetsAndNoThrowDoesNot) {
    const LevelRun& run = GetParam();
    weapon = run.weapon;
    Open(run.level);
    ASSERT_EQ(Killer().enemies.size(), run.enemies);
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(Killer().enemies.size(), run.enemies) << "an enemy died without a throw";
    EXPECT_FALSE(Won());
    EXPECT_EQ(Play(run.level, {0.2f}), run.enemies) << "a weak throw";
    Plan plan = FindWinningThrows(run.level, run.hint);
    EXPECT_TRUE(plan.won) << Describe(plan);
    std::printf("KillerLevel_%d weapon %d: %s\n", run.level, run.weapon, Describe(plan).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, KillerLevelRuns,
    ::testing::Values(LevelRun{0, 1, 0, {0.6f}}, LevelRun{1, 2, 0, {0.55f}}, LevelRun{2, 3, 0, {0.55f, 0.8f, 0.65f}},
                      LevelRun{3, 4, 0, {0.55f, 0.7f}}, LevelRun{3, 4, 1, {0.6f, 0.45f}},
                      LevelRun{4, 5, 0, {0.7f, 1.0f, 0.7f, 0.65f, 0.55f}}, LevelRun{4, 5, 2, {0.75f, 0.75f, 0.65f}},
                      LevelRun{5, 5, 0, {0.6f, 0.65f, 0.55f, 0.9f}}, LevelRun{6, 5, 0, {0.5f, 0.7f, 0.85f, 1.0f}},
                      LevelRun{7, 5, 0, {0.65f, 0.65f, 0.75f, 0.9f}}, LevelRun{8, 6, 0, {0.55f}},
                      LevelRun{9, 6, 0, {0.65f, 0.55f, 1.0f}}, LevelRun{10, 6, 0, {0.75f, 0.55f, 0.7f}},
                      LevelRun{11, 6, 0, {0.7f, 0.6f, 0.65f}}, LevelRun{12, 6, 0, {0.75f, 1.0f}},
                      LevelRun{13, 7, 0, {0.75f, 0.55f}}, LevelRun{14, 7, 0, {0.8f, 0.6f, 0.65f, 0.8f, 0.65f}},
                      LevelRun{14, 7, 2, {0.8f, 0.75f, 0.65f}},
                      LevelRun{15, 7, 0, {0.95f, 0.75f}}, LevelRun{16, 8, 0, {0.9f, 0.95f, 0.85f, 0.9f, 0.65f}},
                      LevelRun{17, 8, 0, {0.6f, 0.85f, 0.6f}}, LevelRun{18, 8, 0, {0.95f, 0.7f}},
                      LevelRun{19, 8, 0, {0.7f, 0.7f, 1.0f, 1.0f}}),
    [](const ::testing::TestParamInfo<LevelRun>& info) {
        return "KillerLevel_" + std::to_string(info.param.level) + "_weapon" + std::to_string(info.param.weapon);
    });

}  // namespace
