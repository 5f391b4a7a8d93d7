// The first parkour level played headless through the game's own operations: the HUD's start
// charge, the launch pad, the flight and the finish, and a reset in place.
#include "tests/LevelFixture.h"

#include "engine/io/Preferences.h"
#include "game/camera_sound/CameraFollow.h"
#include "game/core/Economy.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/SettingsMenu.h"

using engine::Preferences;

namespace {

// Loads the level in the constructor, so each test starts with the figure waiting for its charge.
// Throw() takes the run from the start button through the pad's slow motion to the launch, and
// Won() then plays on until the win or the time limit. The tests compare game state, saved
// progress and positions around those two steps. Pad(), Player() and Torso() follow global
// instances and are valid only while the level is loaded.
class ParkourLevel0Test : public LevelFixture {
protected:
    ParkourLevel0Test() {
        // The level and its reward are stored before the load, so the scene starts with them in
        // place.
        Preferences::SetString("currentLevel", "Parkour_0");
        Preferences::SetInt("ParkourLevelRewardFirst_0", 100);
        Load("ParkourLevel_0");
        RunUntil([] { return false; }, 1);  // the loading screen fades out
    }
    StickmanLaunchPad& Pad() { return *StickmanLaunchPad::instance; }
    PlayerController& Player() { return *PlayerController::instance; }
    engine::SceneObject& Torso() { return Player().stickmanPhysics->GetLimb("spine0")->sceneObject(); }
    // Starts the run with a start-button charge and plays until the pad has thrown the figure.
    void Throw(float charge) {
        GameCanvas::instance->GetStartButtonPress(charge);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(Level().gameState, GameState::running);
        ASSERT_TRUE(RunUntil([&] { return Pad().state != LaunchPadState::beforeEnter; }, 6)) << "reaches the pad";
        // Gives the slowdown time to take hold before the scale is read.
        RunUntil([] { return false; }, 0.4);
        EXPECT_LT(engine::Time::TimeScale(), 0.8f) << "time slows on the pad";
        ASSERT_TRUE(RunUntil([&] { return Pad().state == LaunchPadState::launched; }, 10)) << "is thrown";
        // The launch moves the level from running to main.
        EXPECT_EQ(Level().gameState, GameState::main);
    }
    bool Won(double seconds) {
        return RunUntil([&] { return Level().gameResult == GameResult::win; }, seconds);
    }
};

TEST_F(ParkourLevel0Test, AGoodChargeFliesOverTheGapAndWins) {
    Throw(1);
    EXPECT_EQ(Player().cameraFollow->target(), &Torso()) << "the camera follows the ragdoll";
    ASSERT_TRUE(Won(8));
    EXPECT_EQ(Level().gameState, GameState::ended);
    // With an empty store at the start, the win has to write both values: 2 for the level just
    // passed and 1 for the next one, now open.
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_0"), 2);
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_1"), 1);
    // The finish slow motion, then the end menu pays the first-pass reward.
    RunUntil([] { return false; }, 4);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    // 500 is the balance before any reward, and 100 is the first-pass reward stored in the
    // constructor.
    EXPECT_EQ(Economy::money(), 500 + 100);
}

TEST_F(ParkourLevel0Test, AZeroChargeFallsShortOfTheFinish) {
    Throw(0);
    EXPECT_FALSE(Won(8));
    EXPECT_LT(Torso().transform.Position().x, 15) << "lies on the near side or in the gap";
}

TEST_F(ParkourLevel0Test, AResetInPlacePutsEverythingBackAndTheLevelCanBeWonAgain) {
    // Taken before the throw, as the reset is checked against this exact spot.
    glm::vec3 figureStart = Player().stickmanAnim->transform().Position();
    Throw(0);
    RunUntil([] { return false; }, 2);
    Level().RestartLevel();  // the budget of 3 allows an in-place reset
    engine.Frame(frame);
    EXPECT_EQ(Level().gameState, GameState::beforeStart);
    // One reset is used up: 3 becomes 2.
    EXPECT_EQ(Level().levelResetsCount, 2);
    EXPECT_EQ(Pad().state, LaunchPadState::beforeEnter);
    EXPECT_FALSE(Player().stickmanPhysics->sceneObject().ActiveSelf()) << "the ragdoll is put away";
    EXPECT_NEAR(glm::distance(Player().stickmanAnim->transform().Position(), figureStart), 0, 1e-3f);
    // Throw() leaves the camera on the ragdoll's spine; after the reset it must be back on the
    // animated figure's.
    EXPECT_EQ(Player().cameraFollow->target(), &Player().stickmanAnim->GetLimb("spine0")->sceneObject());
    Throw(1);
    EXPECT_TRUE(Won(8));
}

TEST_F(ParkourLevel0Test, ThePauseMenuFreezesTheFlightAndClosingItCarriesOn) {
    Throw(1);
    RunUntil([] { return false; }, 0.3);
    // Scale, slow-motion state and position are noted just before the pause, so the checks below
    // compare against the middle of the flight.
    float scale = engine::Time::TimeScale();
    SlowmotionState slow = Slowmotion::_instance->state;
    glm::vec3 at = Torso().transform.Position();
    GameCanvas::instance->ShowPauseMenu();
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(Torso().transform.Position(), at) << "the torso does not move for 3 s";
    // The scale stays as it was during the pause, so the freeze does not show up as a time scale
    // of zero.
    EXPECT_EQ(engine::Time::TimeScale(), scale);
    EXPECT_EQ(Slowmotion::_instance->state, slow);
    EXPECT_EQ(Level().gameResult, GameResult::none);
    GameCanvas::instance->settingsMenu->Close();
    engine.Frame(frame);
    // A single frame after closing is enough to see movement.
    EXPECT_NE(Torso().transform.Position(), at) << "the flight goes on";
    EXPECT_TRUE(Won(8));
}

TEST_F(ParkourLevel0Test, LeavingTheLevelDuringThePadsSlowMotionEndsIt) {
    GameCanvas::instance->GetStartButtonPress(1);
    // Throw() would play on to the launch; this test has to stop while the pad still holds time
    // slow.
    ASSERT_TRUE(RunUntil([&] { return Pad().state == LaunchPadState::enter_withSlowmotion; }, 6));
    Level().GotoMenu();
    engine.LoadScene("main_menu");
    RunUntil([] { return false; }, 2);  // under ASan: the hold must not ask the destroyed pad
    // From here the level's objects are gone, so only static and engine-wide state is read.
    EXPECT_FALSE(Slowmotion::IsRunning());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

}  // namespace
