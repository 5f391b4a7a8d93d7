// The pause menu: every control writes and saves its key, the music follows its slider at
// once, check marks of switches that are off stay hidden through the fade, pages and ways out.
#include <filesystem>

#include "HudFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Preferences.h"
#include "engine/io/PreferencesStore.h"
#include "game/camera_sound/SoundManager.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/SettingsMenu.h"

using namespace engine;

namespace {

// Works the pause menu inside a loaded level, with preferences kept in a real folder so that tests
// can check what reaches the disk. A test loads the level, opens the menu on a page, works a
// control by tap or by value, then looks at the stored key, the colours, the alpha or the active
// scene. Preferences a test needs beforehand are set before the load. The folder belongs to one
// test and goes away with it.
class SettingsMenuTest : public HudFixture {
protected:
    SettingsMenuTest() {
        // Named after the running test, so that tests do not read each other's preferences.
        folder = std::filesystem::temp_directory_path() /
                 ("settings_menu_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its folder behind, and old keys would then count
        // as saved ones.
        std::filesystem::remove_all(folder);
        Preferences::Open(folder);
        StoreAdConsent(AdConsent::nonPersonalised);
    }
    ~SettingsMenuTest() override {
        // Preferences move back to memory before the folder is deleted, so that later tests do not
        // keep a store whose folder is gone.
        Preferences::OpenInMemory();
        std::filesystem::remove_all(folder);
    }
    // The page is chosen after the opening has run for 0.3 s, because each opening goes back to
    // the first page. Tests that look at the opening fade itself call ShowPauseMenu directly.
    void OpenMenu(int page) {
        Hud().ShowPauseMenu();
        Run(0.3);
        Menu().ActivateMenu(page);
    }
    SettingsMenu& Menu() { return *Hud().settingsMenu; }
    // Flushes, then reads the file with a fresh store, so a value that only lives in memory does
    // not count as saved.
    PreferencesStore Saved() {
        Preferences::Flush();
        return PreferencesStore(folder / "prefs.json");
    }

    std::filesystem::path folder;
    static constexpr const char* effects = "PauseMenu/Window/Pages/Effects";
};

TEST_F(SettingsMenuTest, EverySwitchWritesAndSavesItsKey) {
    Load();
    OpenMenu(2);
    struct Case {
        const char* key;
        const char* row;
    } cases[] = {{"useSlowmotion", "SlowmotionUse"}, {"useKillSlowmotion", "KillSlowmotion"}, {"useBlood", "UseBlood"}};
    // The switches start on: the first tap must store 0 and the second 1. The fallback -1 is
    // neither, so a key that was never written fails both checks.
    for (const Case& c : cases) {
        std::string toggle = std::string(effects) + "/" + c.row + "/Toggle";
        TapNow(toggle);
        EXPECT_EQ(Saved().GetInt(c.key, -1), 0) << c.key;
        TapNow(toggle);
        EXPECT_EQ(Saved().GetInt(c.key, -1), 1) << c.key;
    }
}

TEST_F(SettingsMenuTest, EverySliderWritesAndSavesItsKey) {
    Load();
    OpenMenu(1);
    struct Case {
        Ref<Slider> slider;
        const char* key;
    } cases[] = {{Menu().musicVolumeSlider, "musicVolume"},
                 {Menu().effectsVolumeSlider, "effectsVolume"},
                 {Menu().interfaceVolumeSlider, "interfaceVolume"}};
    for (const Case& c : cases) {
        // A quarter is exact in binary, so it survives being written as text and read back.
        c.slider->SetValue(0.25f);
        EXPECT_FLOAT_EQ(Saved().GetFloat(c.key, -1), 0.25f) << c.key;
    }
}

TEST_F(SettingsMenuTest, MusicFollowsItsSliderAtOnce) {
    Load();
    SoundManager* sound = SoundManager::instance();
    engine.Frame(frame);  // the music player is made before the manager's first frame
    ASSERT_TRUE(sound->audioSource);
    OpenMenu(1);
    Menu().musicVolumeSlider->SetValue(0.8f);
    // The slider scales the manager's own default level rather than replacing it.
    EXPECT_FLOAT_EQ(sound->audioSource->Volume(), sound->defaultSoundValue * 0.8f);
}

TEST_F(SettingsMenuTest, BloodHueTintsThePreviewsAndIsSaved) {
    Load();
    OpenMenu(2);
    // At hue 1/3 and full value, green is 1 while red and blue are 1 - saturation, here 1 -
    // 0.91764706 = 0.08235294.
    Menu().bloodColorSlider->SetValue(1.0f / 3);  // green
    Color c = Menu().bloodColorAffected[0]->color;
    EXPECT_NEAR(c.r, 1 - 0.91764706f, 1e-4f);
    EXPECT_NEAR(c.g, 1, 1e-4f);
    EXPECT_NEAR(c.b, 1 - 0.91764706f, 1e-4f);
    EXPECT_EQ(Menu().bloodColorAffected[2]->color, c);
    // The saved text starts with the red part, 0.08235294; comparing eight characters keeps the
    // check clear of rounding in the last digits.
    EXPECT_EQ(Saved().GetString("blood_color").substr(0, 8), "0.082352");
}

TEST_F(SettingsMenuTest, CheckMarksOfSwitchesThatAreOffStayHiddenThroughTheFade) {
    Preferences::SetInt("useKillSlowmotion", 0);
    Load();
    Hud().ShowPauseMenu();
    CanvasRenderer* off = Menu().toggleChekmarks[0].get();
    CanvasRenderer* on = Menu().toggleChekmarks[2].get();
    // Switched without running a frame first, so the loop below watches the fade from its start.
    Menu().ActivateMenu(2);
    ASSERT_EQ(Menu().fadeExceptions.size(), 1u);
    EXPECT_EQ(Menu().fadeExceptions[0].get(), off);
    EXPECT_FALSE(Menu().killSlowmotionToggle->isOn);
    // Every frame is checked, since a mark that flashes up only midway through the fade would be
    // missed by a look at the end.
    for (int i = 0; i < 15; ++i) {
        engine.Frame(frame);
        auto drawn = EventSystem::DrawOrder();
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), off), 0) << "frame " << i;
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), on), 1) << "frame " << i;
    }
    // Full alpha here shows that the fade finished within the 15 frames, so the loop covered all
    // of it.
    EXPECT_FLOAT_EQ(on->GetAlpha(), 1);
}

TEST_F(SettingsMenuTest, PagesTabsAndClosingWithTheBackKey) {
    Load();
    OpenMenu(1);
    EXPECT_TRUE(Menu().menus[1]->ActiveSelf());
    EXPECT_FALSE(Menu().menus[0]->ActiveSelf());
    EXPECT_EQ(Menu().menusButtons[1]->GetComponent<Image>()->color, Menu().activeMenuButtonColor);
    EXPECT_EQ(Menu().menusButtons[0]->GetComponent<Image>()->color, Menu().deactiveMenuButtonColor);

    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.35);
    EXPECT_FALSE(Active("PauseMenu"));
    Hud().ShowPauseMenu();  // each opening starts on the first page
    EXPECT_TRUE(Menu().menus[0]->ActiveSelf());
    EXPECT_FALSE(Menu().menus[1]->ActiveSelf());
}

TEST_F(SettingsMenuTest, RestartReloadsAndMenuLeaves) {
    Load();
    OpenMenu(0);
    // Kept only to compare addresses: the scene has the same name after a restart, so a different
    // canvas is what proves the reload.
    GameCanvas* before = &Hud();
    TapNow("PauseMenu/Window/Pages/Actions/Restart");
    Run(0.6);
    ASSERT_TRUE(GameCanvas::instance);
    EXPECT_NE(GameCanvas::instance.get(), before);
    EXPECT_EQ(engine.ActiveScene().name, "ParkourLevel_0");

    Run(1);
    OpenMenu(0);
    TapNow("PauseMenu/Window/Pages/Actions/Menu");
    engine.Frame(frame);
    EXPECT_EQ(engine.ActiveScene().name, "main_menu");
}

TEST_F(SettingsMenuTest, ResetProgressAsksFirstOverThePauseMenu) {
    Preferences::SetInt("money", 900);
    Load();
    OpenMenu(0);
    TapNow("PauseMenu/Window/Pages/Actions/ResetProgress");
    Run(0.3);
    DialogWindow& dialog = *DialogWindowsController::instance->currentWindow;
    EXPECT_TRUE(dialog.dialogWindow->ActiveInHierarchy());
    EXPECT_EQ(dialog.dialogText->text, "Are you sure you want to reset game progress?");
    RectTransform* no = dialog.buttons[0].button->sceneObject().GetComponent<RectTransform>();
    Tap(no->ScreenBounds().Center());  // the dialog lies over the menu and takes the tap
    Run(0.4);
    EXPECT_FALSE(dialog.dialogWindow->ActiveInHierarchy());
    EXPECT_EQ(Preferences::GetInt("money"), 900);
    EXPECT_EQ(engine.ActiveScene().name, "ParkourLevel_0");
}

TEST_F(SettingsMenuTest, PagesClosedOnAndPreviewsAreWholeAfterReopening) {
    Load();
    // Closes the menu on each page in turn, then visits all the pages, the first one twice, to
    // catch alpha left over from a fade that was cut off or from a page that was hidden.
    for (int page : {1, 2, 0}) {
        OpenMenu(page);
        Menu().bloodColorSlider->SetValue(1.0f / 3);
        Menu().Close();
        Run(0.35);
        for (int shown : {0, 1, 2, 0}) {
            OpenMenu(shown);
            // No frame runs between the page switch and this check, so the page must be whole as
            // soon as it is shown.
            for (auto* renderer : Menu().menus[shown]->GetComponentsInChildren<CanvasRenderer>())
                EXPECT_FLOAT_EQ(renderer->GetAlpha(), 1)
                    << "closed on page " << page << ", shown " << shown << ": " << renderer->sceneObject().Path();
            Run(0.1);
        }
        EXPECT_EQ(Menu().bloodColorAffected[0]->color, ColorFromHSV(Menu().bloodColorSlider->value, 0.91764706f, 1))
            << "the previews show the slider's hue";
        Menu().Close();
        Run(0.35);
    }
}

TEST_F(SettingsMenuTest, TheWholeKnobOfASliderAtItsMinimumIsTheHandle) {
    Load();
    OpenMenu(1);
    for (Slider* slider : {Menu().musicVolumeSlider.get(), Menu().effectsVolumeSlider.get(),
                           Menu().interfaceVolumeSlider.get()}) {
        slider->SetValue(0, false);
        engine.Frame(frame);
        Rect knob = slider->handleRect->ScreenBounds();
        // Grabs the knob at its centre and near its left edge: on a knob 40 wide, the second point
        // lies 6 in from the left.
        for (float x : {knob.Center().x, knob.min.x + 0.15f * knob.Size().x}) {
            // The drag before this one moved the slider, and the knob's bounds were measured at 0.
            slider->SetValue(0, false);
            glm::vec2 at{x, knob.Center().y};
            // A whole drag of 60 to the right is fed before one frame. If the slider does not take
            // the press, its value stays at 0 and the check fails.
            events->Feed({1, PointerPhase::down, at});
            events->Feed({1, PointerPhase::move, at + glm::vec2(60, 0)});
            events->Feed({1, PointerPhase::up, at + glm::vec2(60, 0)});
            events->Feed({1, PointerPhase::leave, at + glm::vec2(60, 0)});
            engine.Frame(frame);
            EXPECT_GT(slider->value, 0.05f) << slider->sceneObject().Path() << " grabbed at " << x - knob.min.x;
        }
    }
}

TEST_F(SettingsMenuTest, ThePauseButtonTheTabsAndTheMenusButtonsClick) {
    Load();
    // A running count of sounds played: a rise of exactly one per tap rules out both a silent
    // control and a doubled click.
    auto players = [] { return SoundManager::SoundsPlayed(); };
    // The order matters: the pause button opens the menu, Tab_2 brings up the page that holds the
    // blood switch, and the close button comes last.
    for (const char* path : {"InGame/TopLeft/PauseButton", "PauseMenu/Window/Tabs/Tab_1", "PauseMenu/Window/Tabs/Tab_2",
                             "PauseMenu/Window/Pages/Effects/UseBlood/Toggle", "PauseMenu/Window/Tabs/Tab_0",
                             "PauseMenu/Window/Close"}) {
        int before = players();
        TapNow(path);
        EXPECT_EQ(players(), before + 1) << path;
        Run(0.4);
    }
}

}  // namespace
