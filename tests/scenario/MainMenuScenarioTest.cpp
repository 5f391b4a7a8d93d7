// The whole road from the main menu through pointer events only: a profile past the tutorial opens on the
// menu, picks parkour level 0, wins it with a held start button, is paid the first-pass reward,
// goes back to the menu from the end menu and finds level 1 open; the pause menu's MAIN MENU and
// Reset Progress -> Yes land on the working menu too.
#include "tests/MenuFixture.h"

#include "game/core/Economy.h"
#include "game/core/GameController.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"

using engine::Preferences;

namespace {

class MainMenuScenarioTest : public MenuFixture {
protected:
    MainMenuScenarioTest() {
        Preferences::SetInt("tutorialPassed", 1);  // the road after the tutorial; it has its own scenario
        // The panel lists what the build list names; level 1 ships with the level-objects work.
        if (std::find(engine.buildList.begin(), engine.buildList.end(), "ParkourLevel_1") == engine.buildList.end())
            engine.buildList.push_back("ParkourLevel_1");
    }
    engine::SceneObject* Hud(const std::string& path) { return GameCanvas::instance->sceneObject().FindChild(path); }
    bool OnMenu() { return engine.ActiveScene().name == "main_menu" && engine::FindObjectOfType<MainMenuCanvas>(); }
    void PlayParkourLevel0() {
        Tap("Default/ParkourButton");
        Run(0.3);
        Tap("ParkourModeMenu/Window/Levels/Level_0");
        ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene().name == "ParkourLevel_0"; }, 1));
        Run(1);  // the loading screen fades out
    }
    // Holds the start button for a full swing of its bar (charge 1) and releases it.
    void HoldAndReleaseStart() {
        glm::vec2 at = Hud("InGame/StartButton")->GetComponent<engine::RectTransform>()->ScreenBounds().Center();
        auto* events = engine.GetSystem<engine::EventSystem>();
        events->Process({1, engine::PointerPhase::down, at});
        Run(1.03);
        events->Process({1, engine::PointerPhase::up, at});
        events->Process({1, engine::PointerPhase::leave, at});
    }
    void TapHud(const std::string& path) { Tap(Hud(path)); }
    // The states of the first two parkour buttons; every later one must be locked.
    std::vector<LevelButtonProgress> ParkourShown() {
        std::vector<LevelButtonProgress> shown;
        auto& buttons = Menu().parkourModeMenu->levelButtons;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (i < 2) shown.push_back(buttons[i]->progress());
            else EXPECT_EQ(buttons[i]->progress(), LevelButtonProgress::locked) << "level " << i;
        }
        return shown;
    }
    std::string ParkourCount() { return std::to_string(Menu().parkourModeMenu->levelButtons.size()); }
};

TEST_F(MainMenuScenarioTest, FromTheMenuThroughAWinAndBackWithTheNextLevelOpen) {
    ASSERT_EQ(engine.buildList.front(), "main_menu") << "the game opens on the menu";
    LoadMenu();
    ASSERT_TRUE(OnMenu());
    PlayParkourLevel0();
    ASSERT_NE(GameController::instance.get(), nullptr);
    EXPECT_EQ(Preferences::GetString("currentLevel"), "Parkour_0");
    int32_t moneyBefore = Economy::money();

    HoldAndReleaseStart();
    ASSERT_TRUE(RunUntil([] { return GameController::instance->gameResult == GameResult::win; }, 15)) << "won";
    ASSERT_TRUE(RunUntil([&] { return Hud("EndMenu")->ActiveInHierarchy(); }, 4)) << "the end menu opens";
    Run(3);  // the coin roll
    EXPECT_EQ(Hud("EndMenu/Window/ParkourPanel/WinGroup/Reward")->GetComponent<engine::Text>()->text, "+ 100$");
    EXPECT_EQ(Economy::money(), moneyBefore + 100);

    TapHud("EndMenu/Window/ParkourPanel/WinGroup/Menu");
    ASSERT_TRUE(RunUntil([&] { return OnMenu(); }, 2));
    Run(0.2);
    Tap("Default/ParkourButton");
    Run(0.3);
    using P = LevelButtonProgress;
    EXPECT_EQ(ParkourShown(), (std::vector<P>{P::completed, P::unlocked}));
    EXPECT_EQ(Menu().parkourModeMenu->infoText->text, "Parkour Mode (1/" + ParkourCount() + ")");
}

TEST_F(MainMenuScenarioTest, ThePauseMenusWaysOutLandOnAWorkingMenu) {
    Preferences::SetInt("parkourLevelProgress_0", 2);
    Preferences::SetInt("parkourLevelProgress_1", 1);
    LoadMenu();
    PlayParkourLevel0();
    TapHud("InGame/TopLeft/PauseButton");
    Run(0.3);
    TapHud("PauseMenu/Window/Pages/Actions/Menu");
    ASSERT_TRUE(RunUntil([&] { return OnMenu(); }, 2)) << "MAIN MENU";
    Run(0.2);

    PlayParkourLevel0();
    TapHud("InGame/TopLeft/PauseButton");
    Run(0.3);
    TapHud("PauseMenu/Window/Pages/Actions/ResetProgress");
    Run(0.3);
    for (auto& b : DialogWindowsController::instance->currentWindow->buttons)
        if (b.buttonText->text == "Yes") Tap(&b.button->sceneObject());
    ASSERT_TRUE(RunUntil([&] { return OnMenu(); }, 2)) << "Reset Progress -> Yes";
    Run(0.2);
    Tap("Default/ParkourButton");
    Run(0.3);
    using P = LevelButtonProgress;
    EXPECT_EQ(ParkourShown(), (std::vector<P>{P::unlocked, P::locked})) << "the progress is gone";
    EXPECT_EQ(std::to_string(Preferences::GetInt("maxParkourLevelID", -1) + 1), ParkourCount())
        << "the reward table is written again";
}

}  // namespace
