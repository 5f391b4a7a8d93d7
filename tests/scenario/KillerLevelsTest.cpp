// The killer levels played headless through the HUD's start charge and rotate buttons. Each
// level's fists win is its kept input (tests/scenario/levels, replayed by LevelReplay); these
// runs add what that cannot show: standing still and a weak throw kill nobody, and a bought
// weapon wins too. The weapon's winning throws are not written down exactly: a greedy search
// finds them the way a player would (charges near the hint, then a charge ladder, then turns in
// flight), so a retuned level that stays winnable keeps its test green.
#include "tests/LevelFixture.h"

#include <algorithm>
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

// One throw of the test: the start button's charge and a rotate button held in flight.
struct Shot {
    int percent = 0;  // the charge

    int rotate = 0;    // -1 left, +1 right, 0 none
    int rotateAfter = 0, rotateFor = 0;
    bool operator==(const Shot&) const = default;
};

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
    // One throw, then 7 s of play after the launch; true when the level is won. The rotate
    // button is held `rotateFor` frames from `rotateAfter` frames after the start button.
    bool Throw(const Shot& shot) {
        GameCanvas& canvas = *GameCanvas::instance;
        canvas.GetStartButtonPress(static_cast<float>(shot.percent) / 100);
        if (Level().gameState != GameState::running) return false;
        int frames = 0;
        auto rotate = [&] {
            if (shot.rotate != 0 && frames == shot.rotateAfter)
                shot.rotate < 0 ? canvas.LeftControllerPressed() : canvas.RightControllerPressed();
            if (frames == shot.rotateAfter + shot.rotateFor) canvas.LeftControllerReleased();
            ++frames;
        };
        RunUntil([&] { return rotate(), StickmanLaunchPad::instance->state == LaunchPadState::launched; }, 20);
        bool won = RunUntil([&] { return rotate(), Won(); }, 7);
        canvas.LeftControllerReleased();
        return won;
    }
    // The next throw of a run: a reset in place after the first, then the throw; the enemies
    // left after it (0: the level is won).
    size_t ThrowNext(const Shot& shot, bool first) {
        if (!first) {
            Level().RestartLevel();
            engine.Frame(frame);
            RunUntil([] { return false; }, 0.5);
        }
        return Throw(shot) ? 0 : Killer().enemies.size();
    }
    size_t Play(int level, const std::vector<Shot>& shots) {
        Open(level);
        size_t left = Killer().enemies.size();
        for (size_t i = 0; i < shots.size() && left > 0; ++i) left = ThrowNext(shots[i], i == 0);
        return left;
    }

    struct Plan {
        std::vector<Shot> throws;
        int attempts = 0;
        bool won = false;
    };
    // The throws a player tries: near the one that worked before, then from a short lob to a
    // full throw, then each charge with a turn in flight (the turns the level checker tries).
    static std::vector<Shot> Candidates(std::optional<Shot> hint) {
        std::vector<Shot> shots;
        auto add = [&](Shot shot) {
            if (shot.percent > 0 && shot.percent <= 100 && std::find(shots.begin(), shots.end(), shot) == shots.end())
                shots.push_back(shot);
        };
        if (hint)
            for (int d : {0, -5, 5, -10, 10}) add({hint->percent + d, hint->rotate, hint->rotateAfter, hint->rotateFor});
        const std::vector<int> ladder = {50, 60, 70, 80, 90, 100, 45, 55, 65, 75, 85, 95};
        for (int percent : ladder) add({percent});
        for (int dir : {-1, 1})
            for (auto [after, length] : {std::pair{60, 20}, std::pair{60, 60}, std::pair{90, 120}})
                for (int percent : ladder) add({percent, dir, after, length});
        return shots;
    }
    // Throws until the level is won, within the throws its resets in place allow: each throw is
    // the first candidate that kills at least one more enemy. The hint (the throws that won last
    // time) makes the usual case one run; a throw that no longer kills is searched again from a
    // replay of the throws before it, so a retuned level that stays winnable keeps passing. The
    // search gives up after a bounded number of throws.
    static constexpr int maxAttempts = 60;
    Plan FindWinningThrows(int level, const std::vector<Shot>& hint) {
        Open(level);
        const size_t budget = static_cast<size_t>(std::max(Level().levelResetsCount, 1));
        size_t left = Killer().enemies.size();
        Plan plan;
        bool live = true;  // the running game has played exactly the throws of the plan
        while (left > 0 && plan.throws.size() < budget) {
            const size_t k = plan.throws.size();
            bool progress = false;
            for (const Shot& shot : Candidates(k < hint.size() ? std::optional(hint[k]) : std::nullopt)) {
                if (plan.attempts >= maxAttempts) break;
                if (!live) Play(level, plan.throws);
                ++plan.attempts;
                size_t after = ThrowNext(shot, k == 0);
                live = after < left;
                if (live) {
                    plan.throws.push_back(shot);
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
        for (const Shot& shot : plan.throws) {
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, " %.2f", shot.percent / 100.0);
            text += buffer;
            if (shot.rotate != 0) {
                std::snprintf(buffer, sizeof buffer, "%s+%d/%d", shot.rotate < 0 ? "L" : "R", shot.rotateAfter, shot.rotateFor);
                text += buffer;
            }
        }
        return text;
    }
};

TEST_F(KillerLevelsTest, Level0AGoodThrowKillsTheEnemyAndTheKillerEndMenuPays) {
    Open(0);
    ASSERT_EQ(Killer().enemies.size(), 1u);
    EXPECT_TRUE(GameCanvas::instance->enemiesLeftGroup->ActiveSelf());
    EXPECT_EQ(GameCanvas::instance->enemiesLeftText->text, "1");
    EXPECT_EQ(Play(0, {{100}}), 1u) << "a full throw flies over the enemy";
    Plan plan = FindWinningThrows(0, {{60}});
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
    LevelRun(int level, size_t enemies, int weapon = 0, std::vector<Shot> hint = {})
        : level(level), enemies(enemies), weapon(weapon), hint(std::move(hint)) {}
    int level;
    size_t enemies;
    int weapon;              // the equipped weapon slot
    std::vector<Shot> hint;  // throws that won the level when it was last tuned
};

void PrintTo(const LevelRun& run, std::ostream* out) { *out << "KillerLevel_" << run.level << " weapon " << run.weapon; }

std::string RunName(const ::testing::TestParamInfo<LevelRun>& info) {
    return "KillerLevel_" + std::to_string(info.param.level) + "_weapon" + std::to_string(info.param.weapon);
}

class KillerLevelRuns : public KillerLevelsTest, public ::testing::WithParamInterface<LevelRun> {
protected:
    // Neither standing still nor a weak throw that drops into the pit wins the level or kills.
    void ExpectNoWinWithoutAThrow(const LevelRun& run) {
        weapon = run.weapon;
        Open(run.level);
        ASSERT_EQ(Killer().enemies.size(), run.enemies);
        RunUntil([] { return false; }, 10);
        EXPECT_EQ(Killer().enemies.size(), run.enemies) << "an enemy died without a throw";
        EXPECT_FALSE(Won());
        EXPECT_EQ(Play(run.level, {{20}}), run.enemies) << "a weak throw";
    }
};
class KillerWeaponRuns : public KillerLevelRuns {};

TEST_P(KillerLevelRuns, NoThrowAndAWeakThrowKillNobody) { ExpectNoWinWithoutAThrow(GetParam()); }

// The stronger weapons of the shop win the levels built for them within their resets in place.
TEST_P(KillerWeaponRuns, ThrowsWinWithinTheResetsAndNoThrowDoesNot) {
    const LevelRun& run = GetParam();
    ExpectNoWinWithoutAThrow(run);
    Plan plan = FindWinningThrows(run.level, run.hint);
    EXPECT_TRUE(plan.won) << Describe(plan);
    std::printf("KillerLevel_%d weapon %d: %s\n", run.level, run.weapon, Describe(plan).c_str());
}

// The fists' wins are the kept inputs.
INSTANTIATE_TEST_SUITE_P(Shipped, KillerLevelRuns,
                         ::testing::Values(LevelRun{0, 1}, LevelRun{1, 2}, LevelRun{2, 3}, LevelRun{3, 4}, LevelRun{4, 5},
                                           LevelRun{5, 5}, LevelRun{6, 5}, LevelRun{7, 5}, LevelRun{8, 6}, LevelRun{9, 6},
                                           LevelRun{10, 6}, LevelRun{11, 6}, LevelRun{12, 6}, LevelRun{13, 7},
                                           LevelRun{14, 7}, LevelRun{15, 7}, LevelRun{16, 8}, LevelRun{17, 8},
                                           LevelRun{18, 8}, LevelRun{19, 8}),
                         RunName);
INSTANTIATE_TEST_SUITE_P(Shipped, KillerWeaponRuns,
                         ::testing::Values(LevelRun{3, 4, 1, {{60}, {80}, {65}}}, LevelRun{4, 5, 2, {{70}, {60}, {65}, {55}}},
                                           LevelRun{14, 7, 2, {{80}, {100}, {55}, {90}}}),
                         RunName);

}  // namespace
