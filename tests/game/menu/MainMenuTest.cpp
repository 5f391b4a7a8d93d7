// The main menu: the reward table it writes, the level panels built from the build list and
// their states from the stored progress, starting a level (and the tutorial redirect), the back
// key with the quit question, more games, the countdown line and the music.
#include "tests/MenuFixture.h"

#include <stdlib.h>

#include "engine/core/Log.h"
#include "engine/io/Platform.h"
#include "game/camera_sound/SoundManager.h"
#include "game/ui/DialogWindowsController.h"

using engine::Preferences;

namespace {

// Drives the menu with taps, back key presses and timed frames, then reads the outcome from the
// panels, the stored preferences and the requested scenes. A test that loads the menu first puts
// the build list and preferences it needs in place, because the panels take their buttons and
// states from them during the load. After a tap the frames must run before a panel or scene
// request is checked. The two reward tests need no loaded menu: they fill a bare canvas with
// levels and call the table writer directly.
class MainMenuTest : public MenuFixture {
protected:
    LevelModeMenu& Parkour() { return *Menu().parkourModeMenu; }
    // Turns the buttons into one letter each by indexing "LUC" with the enum's number: 0 locked, 1
    // unlocked, 2 completed. The enum must keep that order and range, or the strings expected
    // below change their meaning.
    std::string ParkourStates() {
        std::string shown;
        for (auto& button : Parkour().levelButtons) shown += "LUC"[static_cast<int>(button->progress())];
        return shown;
    }
    // Finds the button by its exact label in the window that is current at the time of the call.
    // Without a match nothing is tapped, so callers check the effect of the press.
    void PressDialogButton(const std::string& label) {
        for (auto& b : DialogWindowsController::instance->currentWindow->buttons)
            if (b.buttonText->text == label) Tap(&b.button->sceneObject());
    }
};

TEST_F(MainMenuTest, LaterPassRewardsRoundUpToTheNextStepAboveAFifth) {
    auto* canvas = engine.CreateObject("Menu")->AddComponent<MainMenuCanvas>();
    struct Case {
        int32_t first, later;
    };
    // A fifth of the first reward is moved to the next multiple of 25 strictly above it: 150 gives
    // 30, so 50; 125 gives exactly 25 and still goes up to 50; 0 gives 25; 1050 gives 210, so 225.
    const Case cases[] = {{150, 50}, {125, 50}, {100, 25}, {250, 75}, {500, 125}, {0, 25}, {7, 25}, {1050, 225}};
    for (const Case& c : cases) canvas->parkourLevels.push_back({LevelType::parkour, c.first, 0});
    canvas->WriteRewardTable();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The fallback of -1 separates a key that was not written from a stored reward of 0.
        EXPECT_EQ(Preferences::GetInt("ParkourLevelRewardFirst_" + std::to_string(i), -1), cases[i].first);
        EXPECT_EQ(Preferences::GetInt("ParkourLevelRewardNotFirst_" + std::to_string(i), -1), cases[i].later)
            << "first-pass reward " << cases[i].first;
    }
    // In C++ -30 % 25 is -5, so taking the remainder away gives -25 and adding the step gives 0,
    // whereas the next multiple above -30 would be -25.
    EXPECT_EQ(MainMenuCanvas::RoundToPercistence(-30, 25), 0) << "the remainder takes the sign of the value";
    EXPECT_EQ(MainMenuCanvas::RoundToPercistence(10, 0), 10) << "no step: no rounding, no division by zero";
}

TEST_F(MainMenuTest, TheTwentiethKillerLevelPaysNothingOnLaterWins) {
    auto* canvas = engine.CreateObject("Menu")->AddComponent<MainMenuCanvas>();
    // First rewards climb by 50 from 100, so the index fixes the amount: level 18 gets 1000 and
    // level 19 gets 1050.
    for (int i = 0; i < 3; ++i) canvas->killerLevels.push_back({LevelType::killer, 100 + 50 * i, 0});
    canvas->WriteRewardTable();
    EXPECT_TRUE(Preferences::HasKey("KillerLevelRewardNotFirst_19")) << "written with fewer than 20 levels too";
    EXPECT_EQ(Preferences::GetInt("KillerLevelRewardNotFirst_19", -1), 0);
    for (int i = 3; i < 20; ++i) canvas->killerLevels.push_back({LevelType::killer, 100 + 50 * i, 0});
    canvas->WriteRewardTable();
    // By the general rule level 19 would pay 225 on later wins (1050 / 5 = 210, rounded up), so
    // the 0 comes from its own exception. Level 18 still follows the rule: 1000 / 5 = 200 gives
    // 225.
    EXPECT_EQ(Preferences::GetInt("KillerLevelRewardFirst_19"), 1050);
    EXPECT_EQ(Preferences::GetInt("KillerLevelRewardNotFirst_19", -1), 0);
    EXPECT_EQ(Preferences::GetInt("KillerLevelRewardNotFirst_18"), 225);
}

TEST_F(MainMenuTest, AFreshInstallShowsLevelZeroOpenAndTheRestLocked) {
    UseLevels("ParkourLevel_", 5);
    UseLevels("KillerLevel_", 3);
    // The capture has to exist before the load, or the lines written while the menu starts would
    // be missed.
    engine::LogCapture log;
    LoadMenu();
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.level, engine::LogLevel::info) << "the menu loads without warnings: " << line.text;
    // Level ids start at 0, so five levels give a highest id of 4 and three give 2.
    EXPECT_EQ(Preferences::GetInt("maxParkourLevelID", -9), 4);
    EXPECT_EQ(Preferences::GetInt("maxKillerLevelID", -9), 2);
    EXPECT_EQ(Preferences::GetInt("ParkourLevelRewardFirst_0"), 100);
    EXPECT_EQ(Preferences::GetInt("ParkourLevelRewardNotFirst_0"), 25);
    // No update-info address is set in the repository: nothing is fetched and nothing failed.
    Run(0.05);
    EXPECT_EQ(Menu().leftTimeText->text, "");

    Tap("Default/ParkourButton");
    Run(0.3);
    EXPECT_TRUE(Active("ParkourModeMenu"));
    EXPECT_FALSE(Active("Default"));
    EXPECT_EQ(ParkourStates(), "ULLLL");
    EXPECT_EQ(Parkour().infoText->text, "Parkour Mode (0/5)");
    LevelButton& first = *Parkour().levelButtons[0];
    EXPECT_TRUE(first.levelNumberText->sceneObject().ActiveSelf());
    // The label counts from 1 while ids, keys and scene names count from 0.
    EXPECT_EQ(first.levelNumberText->text, "1");
    EXPECT_TRUE(Parkour().levelButtons[1]->lockImage->sceneObject().ActiveSelf());

    // The Default group is inactive while a panel is open, so the panel is closed before the other
    // mode's button is tapped.
    Tap("ParkourModeMenu/Window/Close");
    Run(0.3);
    Tap("Default/KillerButton");
    Run(0.3);
    EXPECT_EQ(Menu().killerModeMenu->levelButtons.size(), 3u);
    EXPECT_EQ(Menu().killerModeMenu->infoText->text, "Killer Mode (0/3)");
}

// A stored 1 shows an open level and a stored 2 a completed one. The number in the progress line
// is not the count of completed levels but the length of the run of 2s that starts at level 0.
TEST_F(MainMenuTest, ButtonsAndTheProgressLineFollowTheStoredProgress) {
    UseLevels("ParkourLevel_", 5);
    struct Case {
        std::vector<std::pair<int, int>> stored;  // level, value
        const char* shown;
        const char* line;
    };
    // In the third case level 2 has nothing stored and stays locked, while level 3 shows C but
    // adds nothing to the 2 in the line. In the last case level 0 stores 0 and is open all the
    // same, since the first level needs no stored progress.
    const Case cases[] = {
        {{{0, 2}, {1, 1}}, "CULLL", "Parkour Mode (1/5)"},  // level 0 won: level 1 opened
        {{{0, 2}, {1, 2}, {2, 1}}, "CCULL", "Parkour Mode (2/5)"},
        {{{0, 2}, {1, 2}, {3, 2}}, "CCLCL", "Parkour Mode (2/5)"},  // the unbroken run stops at 2
        {{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}, "CCCCC", "Parkour Mode (5/5)"},
        {{{0, 0}, {1, 7}, {2, 1}}, "ULULL", "Parkour Mode (0/5)"},  // 7 leaves a button as it is
    };
    for (const Case& c : cases) {
        // Clearing first keeps the levels of one case out of the next. The order matters: whatever
        // a case stores must come after the clearing and before the load.
        Preferences::DeleteAll();
        SkipAdverts();
        for (auto [level, value] : c.stored) Preferences::SetInt("parkourLevelProgress_" + std::to_string(level), value);
        LoadMenu();
        Tap("Default/ParkourButton");
        Run(0.3);
        EXPECT_EQ(ParkourStates(), c.shown);
        EXPECT_EQ(Parkour().infoText->text, c.line);
        LevelButton& first = *Parkour().levelButtons[0];
        EXPECT_EQ(first.levelCompletedGroup->ActiveSelf(), first.progress() == LevelButtonProgress::completed);
    }
}

TEST_F(MainMenuTest, AnOpenLevelStartsItsSceneAndALockedOneDoesNothing) {
    UseLevels("ParkourLevel_", 3);
    // Without this flag a tap on an open level could lead to the tutorial instead of the chosen
    // scene.
    Preferences::SetInt("tutorialPassed", 1);
    LoadMenu();
    Tap("Default/ParkourButton");
    Run(0.3);
    // Drops whatever was requested up to here, so the list holds just what the following taps
    // cause.
    requestedScenes.clear();
    Tap("ParkourModeMenu/Window/Levels/Level_2");
    engine.Frame(frame);
    EXPECT_TRUE(requestedScenes.empty());
    EXPECT_FALSE(Preferences::HasKey("currentLevel"));
    Tap("ParkourModeMenu/Window/Levels/Level_0");
    engine.Frame(frame);
    EXPECT_EQ(requestedScenes, std::vector<std::string>{"ParkourLevel_0"});
    // The stored name leaves out "Level": scene ParkourLevel_0 is kept as Parkour_0.
    EXPECT_EQ(Preferences::GetString("currentLevel"), "Parkour_0");

    // The preferences survive this second load, so currentLevel still says Parkour_0 and the last
    // check also proves that a new start overwrites it.
    LoadMenu();
    Tap("Default/KillerButton");
    Run(0.3);
    requestedScenes.clear();
    Tap("KillerModeMenu/Window/Levels/Level_0");
    engine.Frame(frame);
    EXPECT_EQ(requestedScenes, std::vector<std::string>{"KillerLevel_0"});
    EXPECT_EQ(Preferences::GetString("currentLevel"), "Killer_0");
}

TEST_F(MainMenuTest, BeforeTheTutorialIsPassedALevelGoesToTheTutorialWhileItShips) {
    UseLevels("ParkourLevel_", 2);
    // Opens level 1, since a locked button would ignore the tap and the redirect would never be
    // reached.
    Preferences::SetInt("parkourLevelProgress_1", 1);
    engine.buildList.push_back("TutorialLevel");
    LoadMenu();
    Tap("Default/ParkourButton");
    Run(0.3);
    requestedScenes.clear();
    Tap("ParkourModeMenu/Window/Levels/Level_1");
    engine.Frame(frame);
    EXPECT_EQ(requestedScenes, std::vector<std::string>{"TutorialLevel"});
    // The redirect does not remember the chosen level.
    EXPECT_FALSE(Preferences::HasKey("currentLevel"));

    std::erase(engine.buildList, "TutorialLevel");
    LoadMenu();
    Tap("Default/ParkourButton");
    Run(0.3);
    requestedScenes.clear();
    // Created after the load, so it counts just the lines of the tap. The count is checked before
    // the next frame, which ties the message to the tap itself.
    engine::LogCapture log;
    Tap("ParkourModeMenu/Window/Levels/Level_0");
    EXPECT_EQ(log.Count("TutorialLevel is not in the build list: the chosen level starts without the tutorial"), 1);
    engine.Frame(frame);
    EXPECT_EQ(requestedScenes, std::vector<std::string>{"ParkourLevel_0"});
    EXPECT_EQ(Preferences::GetString("currentLevel"), "Parkour_0");
}

TEST_F(MainMenuTest, BackClosesAPanelThenAsksWhetherToQuit) {
    LoadMenu();
    Tap("Default/ParkourButton");
    Run(0.3);
    PressBack();
    Run(0.3);
    EXPECT_FALSE(Active("ParkourModeMenu"));
    EXPECT_TRUE(Active("Default"));

    PressBack();
    Run(0.3);
    // Taken once the dialog is up and used for the later rounds too, so the window object must
    // outlive its closing.
    DialogWindow& dialog = *DialogWindowsController::instance->currentWindow;
    EXPECT_TRUE(dialog.dialogWindow->ActiveInHierarchy());
    EXPECT_EQ(dialog.dialogText->text, "Do you want to quit the game?");
    ASSERT_EQ(dialog.buttons.size(), 2u);
    PressBack();  // the back key answers an open dialog with "No"
    Run(0.4);
    EXPECT_FALSE(engine.QuitRequested());
    EXPECT_FALSE(dialog.dialogWindow->ActiveInHierarchy());

    PressBack();
    Run(0.3);
    PressDialogButton("No");
    Run(0.4);
    EXPECT_FALSE(engine.QuitRequested());
    EXPECT_FALSE(dialog.dialogWindow->ActiveInHierarchy());

    PressBack();
    Run(0.3);
    PressDialogButton("Yes");
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(MainMenuTest, MoreGamesOpensTheDeveloperPage) {
    std::vector<std::string> opened;
    // The replacement opener records addresses instead of opening them. It holds a reference to
    // the local list, so it is reset before the test ends.
    engine::Platform::SetOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    // The environment belongs to the whole process. The variable is set before the menu loads and
    // removed before the check, so a failing check leaves nothing behind for later tests.
    setenv("GAME_SETTING_developerPageURL", "https://maker.test/apps", 1);
    LoadMenu();
    Tap("Default/MoreGames");
    unsetenv("GAME_SETTING_developerPageURL");
    engine::Platform::SetOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://maker.test/apps"});
}

TEST_F(MainMenuTest, TheCountdownShowsTheTimeLeftEverySecond) {
    // 93784 s is 86400 + 7200 + 180 + 4. Division truncates toward zero, so -90 s splits into -1
    // minute and -30 seconds, both with a sign.
    EXPECT_EQ(MainMenuCanvas::CountdownText(std::chrono::seconds(93784)), "1 Days 2 Hours 3 Minutes 4 Seconds");
    EXPECT_EQ(MainMenuCanvas::CountdownText(std::chrono::seconds(-90)), "0 Days 0 Hours -1 Minutes -30 Seconds");
    LoadMenu();
    auto fixedNow = MainMenuCanvas::Clock::now();
    // Freezing the clock keeps the time left at exactly 3725 s (3600 + 120 + 5) however long the
    // frames take. The function is static and outlives the menu, so the real clock is put back
    // below.
    MainMenuCanvas::now = [fixedNow] { return fixedNow; };
    Run(0.05);
    engine::StartRoutine(&Menu(), Menu().updateWait(fixedNow + std::chrono::seconds(3725)));
    EXPECT_TRUE(Active("Default/LeftTime"));
    // The first text appears after a full second: nothing at 0.9 s, the line at 1.1 s.
    Run(0.9);
    EXPECT_EQ(Menu().leftTimeText->text, "");
    Run(0.2);
    EXPECT_EQ(Menu().leftTimeText->text, "0 Days 1 Hours 2 Minutes 5 Seconds");
    MainMenuCanvas::now = [] { return MainMenuCanvas::Clock::now(); };
    Menu().FailedToLoadReleaseDate();
    EXPECT_EQ(Menu().leftTimeText->text, "Failed to load update info. Check internet connection");
}

TEST_F(MainMenuTest, LoadingTheMenuTwiceKeepsOneSoundManagerAndTheMusic) {
    LoadMenu();
    Run(0.1);
    LoadMenu();
    Run(0.1);
    auto managers = engine::FindObjectsOfType<SoundManager>();
    // Stops here on any other count, because the next line indexes the list.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_TRUE(managers[0]->audioSource->IsPlaying());
}

}  // namespace
