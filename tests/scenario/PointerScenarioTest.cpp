// The first parkour level driven only by scripted pointer and key events, as a player plays it:
// the pause menu in flight, the back key's order, and the cue after a failed throw.
#include <sstream>

#include "tests/LevelFixture.h"

#include "engine/render/InputScript.h"
#include "engine/render/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Economy.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/SettingsMenu.h"

namespace {

// Each helper turns a player's action into script lines and runs the frames they need before it
// returns, so a test can check the state on its next line. Positions are looked up on the live
// canvas, so the object must be active when its helper is called.
class PointerScenarioTest : public LevelFixture {
protected:
    PointerScenarioTest() {
        // The interface is laid out on the screen the scripted pointer is scaled to.
        engine::Canvas::SetScreenSize(engine::ScreenSize());
        // The store is filled before the level loads. The later tests rely on these values: 100 is
        // the reward added at the end of the whole run, and "star" is the pose Hotkey_0 strikes.
        engine::Preferences::SetString("currentLevel", "Parkour_0");
        engine::Preferences::SetInt("ParkourLevelRewardFirst_0", 100);
        engine::Preferences::SetString("inventory_0", "star");
        Load("ParkourLevel_0");
        Wait(1);  // the loading screen fades out
    }
    // The condition is never true, so the run goes on until the time limit.
    void Wait(double seconds) { RunUntil([] { return false; }, seconds); }
    // Plays the events, at frames counted from the next one ("1 down X Y" is the next frame).
    void Play(const std::string& events) {
        // Each line needs a leading frame number and a space after it: stol throws without the
        // number, substr without the space. At frame 120, "2 up X Y" is rewritten as "122 up X Y".
        std::istringstream in(events);
        std::ostringstream script;
        long base = static_cast<long>(engine::Time::FrameCount()), last = 0;
        for (std::string line; std::getline(in, line);) {
            long at = std::stol(line);
            // The largest number decides how many frames run, whatever the order of the lines.
            last = std::max(last, at);
            script << base + at << line.substr(line.find(' ')) << "\n";
        }
        engine.GetSystem<engine::InputSystem>()->SetScript(engine::InputScript::Parse(script.str()));
        // The bound is inclusive, so a script ending at 2 runs three frames.
        for (long i = 0; i <= last; ++i) engine.Frame(frame);
    }
    // The centre of a HUD object, in 0..1 of the screen.
    std::string At(const std::string& path) {
        // A missing object fails the test but still returns a point, so the caller goes on without
        // a null dereference. An inactive one fails too, yet its real centre is returned.
        engine::SceneObject* object = GameCanvas::instance->sceneObject().FindChild(path);
        EXPECT_TRUE(object && object->ActiveInHierarchy()) << path;
        if (!object) return "0 0";
        glm::vec2 c = object->GetComponent<engine::RectTransform>()->ScreenBounds().Center() / engine::ScreenSize();
        return std::to_string(c.x) + " " + std::to_string(c.y) + " normalized";
    }
    void Tap(const std::string& path) {
        // The position is read once, so press and release land on the same point even if the
        // object moves in between.
        std::string at = At(path);
        Play("1 down " + at + "\n2 up " + at);
    }
    void Back() { Play("1 key_down Escape\n2 key_up Escape"); }
    // Holds START for the given frames and releases it; the run starts.
    void Start(int holdFrames) {
        std::string at = At("InGame/StartButton");
        // Start(30) presses on frame 1 and releases on frame 31.
        Play("1 down " + at + "\n" + std::to_string(1 + holdFrames) + " up " + at);
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_EQ(Level().gameState, GameState::running);
    }
    bool MenuOpen() { return GameCanvas::instance->settingsMenu->sceneObject().ActiveInHierarchy(); }
    bool DialogOpen() {
        auto& window = *DialogWindowsController::instance->currentWindow;
        // An unset dialogWindow counts as closed, but the controller and its currentWindow must
        // exist.
        return window.dialogWindow && window.dialogWindow->ActiveInHierarchy();
    }
    glm::vec3 TorsoAt() {
        return PlayerController::instance->stickmanPhysics->GetLimb("spine0")->transform().Position();
    }
    StickmanLaunchPad& Pad() { return *StickmanLaunchPad::instance; }
};

TEST_F(PointerScenarioTest, ThePauseButtonInFlightFreezesTheWorldForAsLongAsTheMenuIsOpen) {
    Start(30);
    ASSERT_TRUE(RunUntil([&] { return Pad().state == LaunchPadState::launched; }, 12));
    // The figure is given time to be well in the air, so that a torso standing still afterwards
    // can only come from the pause.
    Wait(0.3);
    Tap("InGame/TopLeft/PauseButton");
    ASSERT_TRUE(MenuOpen());
    glm::vec3 at = TorsoAt();
    Wait(3);
    // The comparison is exact on purpose: a single physics step during the pause would show.
    EXPECT_EQ(TorsoAt(), at) << "the torso does not move for 3 s of real time";
    EXPECT_EQ(Level().gameResult, GameResult::none);
    Tap("PauseMenu/Window/Close");
    Wait(0.1);
    EXPECT_NE(TorsoAt(), at) << "the flight goes on";
    EXPECT_FALSE(engine.ScenePaused());
}

TEST_F(PointerScenarioTest, TheBackKeyClosesTheTopmostThingThenThePanelUnderIt) {
    Back();
    EXPECT_TRUE(MenuOpen()) << "with nothing open, the back key pauses";
    Wait(0.3);
    Tap("PauseMenu/Window/Pages/Actions/ResetProgress");
    Wait(0.3);
    ASSERT_TRUE(DialogOpen());
    // Set while the dialog is already open, as a marker: a confirmed reset would not leave 1234
    // behind, so finding it later shows the dialog was declined.
    engine::Preferences::SetInt("money", 1234);
    Back();
    Wait(0.5);
    EXPECT_FALSE(DialogOpen()) << "the dialog answers \"No\"";
    EXPECT_EQ(engine::Preferences::GetInt("money", 0), 1234);
    EXPECT_TRUE(MenuOpen()) << "the panel under the dialog stays";
    Back();
    Wait(0.5);
    EXPECT_FALSE(MenuOpen());
    Back();
    EXPECT_TRUE(MenuOpen()) << "and opens again";
}

TEST_F(PointerScenarioTest, AFailedThrowMakesTheRestartButtonPulseUntilTheRestart) {
    Start(1);  // almost no charge: the figure falls short
    ASSERT_TRUE(RunUntil([&] { return Pad().state == LaunchPadState::launched; }, 12));
    Wait(1);
    EXPECT_EQ(GameCanvas::instance->restartButtonIsShining, 0) << "not while it still falls";
    ASSERT_TRUE(RunUntil([] { return GameCanvas::instance->restartButtonIsShining == 2; }, 10));
    // The cue comes without ending the level: a failed throw sets no result.
    EXPECT_EQ(Level().gameResult, GameResult::none);
    Tap("InGame/TopLeft/RestartGroup/RestartButton");
    EXPECT_EQ(Level().gameState, GameState::beforeStart) << "a reset in place";
    EXPECT_EQ(GameCanvas::instance->restartButtonIsShining, 0);
    EXPECT_EQ(GameCanvas::instance->restartButtonImage->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(PointerScenarioTest, AWholeRunByPointerFromStartToTheEndMenusRestart) {
    Start(40);
    ASSERT_TRUE(RunUntil([&] { return Pad().state == LaunchPadState::launched; }, 12)) << "thrown";
    Wait(0.2);

    // Kept for the release below, so the pointer goes up exactly where it went down. Press and
    // release are separate scripts, and the button has to stay held between them.
    std::string right = At("InGame/RotateRight");
    Play("1 down " + right);
    Wait(0.2);
    EXPECT_EQ(GameCanvas::instance->controllerDirection, 1) << "the rotate button is held";
    Play("1 up " + right);
    EXPECT_EQ(GameCanvas::instance->controllerDirection, 0);

    engine::Animator& figure = *PlayerController::instance->stickmanAnim->anim;
    EXPECT_EQ(figure.CurrentStateName(1), "stretch") << "the jump's pose, no default stunt chosen";
    Tap("InGame/Hotkeys/Hotkey_0");
    Wait(0.1);
    EXPECT_EQ(figure.CurrentStateName(1), "star") << "the hotkey strikes its pose in flight";

    ASSERT_TRUE(RunUntil([&] { return Level().gameResult == GameResult::win; }, 10)) << "wins";
    const std::string restart = "EndMenu/Window/ParkourPanel/WinGroup/Restart";
    ASSERT_TRUE(RunUntil([&] {
        // Looked up anew on each check, since the button counts only once it is active in the
        // hierarchy.
        auto* button = GameCanvas::instance->sceneObject().FindChild(restart);
        return button && button->ActiveInHierarchy();
    }, 4)) << "the end menu opens";
    Wait(3);  // the coin roll of the reward
    // The 100 is the first-pass reward stored by the fixture; 500 is the balance expected without
    // it.
    EXPECT_EQ(Economy::money(), 500 + 100) << "the first-pass reward is paid";

    // The reference turns empty when the old controller is destroyed. Waiting for that and for a
    // new instance tells a real reload from a reset in place, which would keep the same
    // controller.
    engine::Ref<GameController> finished = GameController::instance;
    Tap(restart);
    ASSERT_TRUE(RunUntil([&] { return !finished && GameController::instance; }, 3)) << "the level is reloaded";
    EXPECT_EQ(Level().gameState, GameState::beforeStart);
}

}  // namespace
