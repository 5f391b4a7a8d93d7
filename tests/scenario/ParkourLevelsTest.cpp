// Parkour levels 1 to 14 played headless through the HUD's own operations (the start charge, the
// rotate buttons, the ungrab button, the restart): each is won by one scripted input and lost by
// another, none wins without input, and the level objects do their part on the way (the rope and
// the swing are grabbed and let go, the zipline carries the figure, the crates go off in a chain,
// the machine button opens a gate, the tall swing widens the camera).
#include "tests/LevelFixture.h"

#include <optional>

#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/render/Camera.h"
#include "game/level_objects/ActivateMachine.h"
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

struct Flight {
    float charge;
    int aim = 0;  // rotate direction held on the pad (+1 lowers the throw), for aimSeconds of real time
    double aimSeconds = 0;
    double ungrabAfter = -1;  // seconds after the first grab; negative: hang on
    int rotate = 0;           // rotate direction held in flight, from rotateFrom for rotateSeconds
    double rotateFrom = 0, rotateSeconds = 0;
    float firstThrow = -1;  // a throw before the reset in place; negative: none
    double seconds = 10;    // played from the launch (a zipline's ride is slow)
};

// Level 6's win: a full throw turned right in its first second catches the zipline's handle,
// rides the cable's drop and swings onto the finish at its end.
const Flight zipRide{1, 0, 0, -1, +1, 0, 1};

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
    // The random numbers as a fresh game has them, so that a case plays the same wherever it runs.
    void OpenSeeded(int level) {
        engine::Random::Seed(1);
        Open(level);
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
    void HoldRotate(int direction) { GameCanvas::instance->controllerDirection = direction; }
    bool Fly(const Flight& play) {
        if (play.firstThrow >= 0) {
            GameCanvas::instance->GetStartButtonPress(play.firstThrow);
            RunUntil([] { return false; }, 12);
            Level().RestartLevel();
            RunUntil([] { return false; }, 1);
        }
        GameCanvas::instance->GetStartButtonPress(play.charge);
        double aimed = 0;
        bool launched = false;
        for (double t = 0; t < 14 && !launched; t += frame) {
            LaunchPadState state = StickmanLaunchPad::instance->state;
            bool aiming = state == LaunchPadState::enter_withSlowmotion || state == LaunchPadState::enter_withoutSlowmotion;
            if (aiming && play.aim != 0) {
                HoldRotate(aimed < play.aimSeconds ? play.aim : 0);
                aimed += frame;
            }
            launched = state == LaunchPadState::launched;
            engine.Frame(frame);
        }
        EXPECT_TRUE(launched);
        HoldRotate(0);
        std::optional<double> grabbedAt;
        bool ungrabbed = false;
        for (double t = 0; t < play.seconds && Level().gameResult != GameResult::win; t += frame) {
            bool grabbing = Ragdoll().isGrabbing();
            if (!grabbedAt && grabbing) grabbedAt = t;
            if (play.ungrabAfter >= 0 && grabbedAt && !ungrabbed && t >= *grabbedAt + play.ungrabAfter && grabbing) {
                GameCanvas::instance->Ungrab();
                ungrabbed = true;
            }
            bool rotating = play.rotate != 0 && t >= play.rotateFrom && t < play.rotateFrom + play.rotateSeconds;
            HoldRotate(rotating ? play.rotate : 0);
            engine.Frame(frame);
        }
        HoldRotate(0);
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
                                           LevelCase{2, {0.7f}, {0.5f}},         // a low flight meets the saws (a full one overshoots)
                                           LevelCase{4, {1, 0.1}, {1}},          // let go of the rope, or hang on
                                           LevelCase{5, {1, 0.1}, {1}}),         // the same with the swing
                         [](const auto& info) { return "ParkourLevel_" + std::to_string(info.param.level); });

class LevelObjectsScenarioTest : public LevelPlayTest {
protected:
    // The highest point the figure's first limb reaches in the 3 s after a full throw.
    float PeakOfAFullThrow() {
        GameCanvas::instance->GetStartButtonPress(1);
        RunUntil([] { return StickmanLaunchPad::instance->state == LaunchPadState::launched; }, 12);
        float peak = -1e9f;
        RunUntil([&] { return peak = std::max(peak, Ragdoll().limbs.front()->transform().Position().y), false; }, 3);
        return peak;
    }
};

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

TEST_F(LevelObjectsScenarioTest, AThrowAfterTheResetInPlaceFliesAsHighAsAFreshOne) {
    OpenSeeded(14);
    float fresh = PeakOfAFullThrow();
    RunUntil([] { return false; }, 9);
    Level().RestartLevel();
    RunUntil([] { return false; }, 1);
    float again = PeakOfAFullThrow();
    // Both peak at 21.3; the limbs' stale ground contact held the throw after the reset down to
    // 15.5.
    EXPECT_NEAR(again, fresh, 0.6f) << "the reset in place left something of the first throw behind";
}

TEST_F(LevelObjectsScenarioTest, TheZiplineCarriesTheFigureAcross) {
    OpenSeeded(6);
    Zipline& zipline = *engine::FindObjectOfType<Zipline>();
    ASSERT_TRUE(Fly(zipRide));
    EXPECT_TRUE(Ragdoll().isGrabbing()) << "the finish is reached hanging from the handle";
    EXPECT_TRUE(zipline.currentBlockAnchor) << "the ride started";
}

// Level 3 is won only through the spring (its kept input, LevelReplay.ParkourLevel_3): the roof
// reaches back over the spring, so no falling throw gets between it and the wall.
TEST_F(LevelObjectsScenarioTest, AFullThrowLandsOnLevel3sRoof) {
    Open(3);
    EXPECT_FALSE(Throw({1}));
    EXPECT_GT(Ragdoll().limbs.front()->transform().Position().y, 4.5f) << "on the roof, not under it";
}

// Level 7 is won only by the crates' blast (its kept input, LevelReplay.ParkourLevel_7): the
// canopy over the ledge turns away every throw that does not come up from the crates under it.
TEST_F(LevelObjectsScenarioTest, TheCratesGoOffInAChainAndAFullThrowMeetsTheCanopy) {
    Open(7);
    std::vector<engine::Ref<Tnt>> crates;
    for (Tnt* crate : engine::FindObjectsOfType<Tnt>()) crates.push_back(crate);
    ASSERT_EQ(crates.size(), 5u);
    Throw({0.5f});
    RunUntil([] { return false; }, 1.5);
    for (auto& crate : crates) EXPECT_FALSE(crate) << "every crate exploded and is gone";
    Open(7);
    EXPECT_FALSE(Throw({1})) << "a full throw lands on the canopy";
    EXPECT_EQ(engine::FindObjectsOfType<Tnt>().size(), 5u) << "and never reaches the crates";
}

// Level 6 and levels 8 to 14: the inputs also aim on the pad, turn the figure in flight, or press
// the machine button with a first throw before the reset in place. Each case runs in a fresh game.

struct FlightCase {
    int level;
    Flight play;
    bool wins;
    const char* why;
    friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << "level " << c.level << ": " << c.why; }
};

class LateLevelsTest : public LevelPlayTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(LateLevelsTest, PlaysAsScripted) {
    const FlightCase& c = GetParam();
    OpenSeeded(c.level);
    EXPECT_EQ(Fly(c.play), c.wins) << "level " << c.level << ": " << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LateLevelsTest,
    ::testing::Values(
        FlightCase{6, zipRide, true, "turned in flight, the figure rides the zipline onto the finish"},
        FlightCase{6, {1}, false, "unturned, the full throw flies past the handle into the pit"},
        FlightCase{8, {0.55f, -1, 0.03}, true, "a short throw lands on the springs, the ramp lifts the toss over the wall"},
        FlightCase{8, {1}, false, "a full throw meets the wall"},
        FlightCase{9, {1, +1, 0.03, 0.2}, true, "a flatter full throw catches the tall swing and lets go"},
        FlightCase{9, {1, +1, 0.03}, false, "hanging on to the swing"},
        FlightCase{9, {0.9f}, false, "under the swing the pillar stops the figure"},
        FlightCase{10, {0.9f, 0, 0, 0, 0, 0, 0, -1, 16}, true, "swing on the rope, let go onto the zipline, ride it onto the finish"},
        FlightCase{10, {1}, false, "hanging on to the rope"},
        FlightCase{11, {0.65f}, false, "unturned, a 0.65 throw meets the saws (its turned win is the kept input)"},
        FlightCase{12, {0.8f, 0, 0, -1, 0, 0, 0, 0.45f}, true, "the first throw presses the button, the second gets in"},
        FlightCase{12, {0.7f}, false, "the crate gate stays shut without the button"},
        FlightCase{13, {1, 0, 0, 0.1}, true, "ramp, rope, zipline"},
        FlightCase{13, {1}, false, "hanging on to the rope"},
        // Level 14's finish lies deep in the slot under the roof: only a throw of three start-button
        // holds, turned right from a moment three 5-frame steps wide, slides that far (its kept input,
        // LevelReplay.ParkourLevel_14).
        FlightCase{14, {0.95f, 0, 0, -1, +1, 0.5, 1}, false, "turned flat, it stops short in the slot's mouth"},
        FlightCase{14, {0.95f}, false, "the same flight unturned misses the slot"}),
    [](const auto& info) {
        return "ParkourLevel_" + std::to_string(info.param.level) + "_" + (info.param.wins ? "won" : "lost") +
               std::to_string(info.index);
    });

// No input (the figure waits at the start) and a zero charge never win a level of the build list.
class NoInputTest : public LevelPlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoInputTest, NeitherWaitingNorAZeroChargeWins) {
    Open(GetParam());
    RunUntil([] { return false; }, 10);
    EXPECT_NE(Level().gameResult, GameResult::win) << "without input";
    Open(GetParam());
    EXPECT_FALSE(Throw({0})) << "with a zero charge";
}

INSTANTIATE_TEST_SUITE_P(Levels, NoInputTest, ::testing::Range(8, 15),
                         [](const auto& info) { return "ParkourLevel_" + std::to_string(info.param); });

TEST_F(LevelObjectsScenarioTest, TheTallSwingWidensTheCamera) {
    OpenSeeded(9);
    float size = engine::Camera::Main()->orthographicSize;
    GameCanvas::instance->GetStartButtonPress(1);
    ASSERT_TRUE(RunUntil([&] { return Ragdoll().isGrabbing(); }, 15));
    RunUntil([] { return false; }, 2.5);
    EXPECT_GT(engine::Camera::Main()->orthographicSize, size * 1.5f) << "the grab plays a wide shot";
}

TEST_F(LevelObjectsScenarioTest, TheMachineButtonOpensTheGateForGood) {
    OpenSeeded(12);
    ActivateMachine& machine = *engine::FindObjectOfType<ActivateMachine>();
    size_t gate = engine::FindObjectsOfType<Tnt>().size();
    ASSERT_GT(gate, 0u);
    GameCanvas::instance->GetStartButtonPress(0.45f);
    RunUntil([] { return false; }, 12);
    EXPECT_EQ(machine.state, ActivateMachine::ActivationState::activated);
    Level().RestartLevel();
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(machine.state, ActivateMachine::ActivationState::activated) << "the reset in place keeps it";
    EXPECT_TRUE(engine::FindObjectsOfType<Tnt>().empty()) << "the gate is gone";
}

}  // namespace
