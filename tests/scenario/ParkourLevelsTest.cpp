// Parkour levels 1 to 7 played headless through the HUD's own operations (the start charge and
// the ungrab button): each is won by one scripted input and lost by another, and the level
// objects do their part on the way (the rope and the swing are grabbed and let go, the zipline
// is ridden to its end, the crates go off in a chain).
#include "tests/LevelFixture.h"

#include <optional>

#include "engine/io/Preferences.h"
#include "game/level_objects/Rope.h"
#include "game/level_objects/Swings.h"
#include "game/level_objects/Tnt.h"
#include "game/level_objects/Zipline.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/GameCanvas.h"

using engine::Preferences;

namespace {

struct Play {
    float charge;
    std::optional<double> ungrabAfter = std::nullopt;  // seconds after the first grab, by the HUD's ungrab button
};

struct LevelCase {
    int level;
    Play win, lose;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class LevelPlayTest : public LevelFixture {
protected:
    void Open(int level) {
        Preferences::SetString("currentLevel", "Parkour_" + std::to_string(level));
        Load("ParkourLevel_" + std::to_string(level));
        RunUntil([] { return false; }, 1);  // the loading screen fades out
    }
    SARSystem::SARActor& Ragdoll() { return *PlayerController::instance->stickmanPhysics; }
    // Charges the start button, lets the pad throw, then plays `seconds`; true when won.
    bool Throw(Play play, double seconds = 10) {
        GameCanvas::instance->GetStartButtonPress(play.charge);
        EXPECT_TRUE(RunUntil([] { return StickmanLaunchPad::instance->state == LaunchPadState::launched; }, 12));
        std::optional<double> grabbedAt;
        double t = 0;
        for (; t < seconds && Level().gameResult != GameResult::win; t += frame) {
            if (!grabbedAt && Ragdoll().isGrabbing()) grabbedAt = t;
            if (play.ungrabAfter && grabbedAt && t >= *grabbedAt + *play.ungrabAfter && Ragdoll().isGrabbing()) {
                GameCanvas::instance->Ungrab();
                play.ungrabAfter.reset();
            }
            engine.Frame(frame);
        }
        return Level().gameResult == GameResult::win;
    }
};

class ParkourLevelsTest : public LevelPlayTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ParkourLevelsTest, WonByOneInputAndLostByAnother) {
    const LevelCase& c = GetParam();
    Open(c.level);
    EXPECT_TRUE(Throw(c.win)) << "level " << c.level << " with charge " << c.win.charge;
    Open(c.level);
    EXPECT_FALSE(Throw(c.lose)) << "level " << c.level << " with charge " << c.lose.charge;
}

INSTANTIATE_TEST_SUITE_P(Levels, ParkourLevelsTest,
                         ::testing::Values(LevelCase{1, {1}, {0.5f}},            // the ramp carries a full throw
                                           LevelCase{2, {1}, {0.5f}},            // a low flight meets the saws
                                           LevelCase{3, {0.5f}, {0}},            // the spring throws over the wall
                                           LevelCase{4, {1, 0.1}, {1}},          // let go of the rope, or hang on
                                           LevelCase{5, {1, 0.1}, {1}},          // the same with the swing
                                           LevelCase{6, {1}, {0.9f}},            // ride the zipline or fall short
                                           LevelCase{7, {0.55f}, {0}}),          // the blast lifts onto the ledge
                         [](const auto& info) { return "ParkourLevel_" + std::to_string(info.param.level); });

class LevelObjectsScenarioTest : public LevelPlayTest {};

TEST_F(LevelObjectsScenarioTest, TheRopeIsGrabbedIntoMotionAndLetGo) {
    Open(4);
    Rope& rope = *engine::FindObjectOfType<Rope>();
    EXPECT_FALSE(rope.activated);
    GameCanvas::instance->GetStartButtonPress(1);
    ASSERT_TRUE(RunUntil([&] { return Ragdoll().isGrabbing(); }, 15));
    EXPECT_TRUE(rope.activated);
    EXPECT_FALSE(rope.ropePieces.front()->isKinematic);
    engine.Frame(frame);
    EXPECT_TRUE(GameCanvas::instance->ungrabButton->ActiveSelf()) << "the HUD offers to let go";
    GameCanvas::instance->Ungrab();
    engine.Frame(frame);
    engine.Frame(frame);
    EXPECT_FALSE(Ragdoll().isGrabbing());
    EXPECT_FALSE(GameCanvas::instance->ungrabButton->ActiveSelf());
    // An in-place reset freezes the rope where it was authored.
    Level().RestartLevel();
    engine.Frame(frame);
    EXPECT_FALSE(rope.activated);
    EXPECT_TRUE(rope.ropePieces.front()->isKinematic);
}

TEST_F(LevelObjectsScenarioTest, TheZiplineCarriesTheFigureAcross) {
    Open(6);
    Zipline& zipline = *engine::FindObjectOfType<Zipline>();
    ASSERT_TRUE(Throw({1}));
    EXPECT_TRUE(Ragdoll().isGrabbing()) << "the finish is reached hanging from the handle";
    EXPECT_TRUE(zipline.currentBlockAnchor) << "the ride started";
}

TEST_F(LevelObjectsScenarioTest, TheCratesGoOffInAChain) {
    Open(7);
    std::vector<engine::Ref<Tnt>> crates;
    for (Tnt* crate : engine::FindObjectsOfType<Tnt>()) crates.push_back(crate);
    ASSERT_EQ(crates.size(), 5u);
    ASSERT_TRUE(Throw({0.55f}));
    RunUntil([] { return false; }, 1.5);
    for (auto& crate : crates) EXPECT_FALSE(crate) << "every crate exploded and is gone";
}

}  // namespace
