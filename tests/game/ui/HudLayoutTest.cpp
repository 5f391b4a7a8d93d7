// The HUD laid out at phone aspect ratios: the thumb controls stay on screen and apart, and
// the screens a player sees (before the start, running, the end menu, the pause menu, the
// coin roll) are saved under the build folder for review.
#include <filesystem>

#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "game/ui/RandomCoins.h"
#include "game/ui/SettingsMenu.h"

using namespace engine;

namespace {

struct Aspect {
    const char* name;
    int width, height;
};

class HudLayoutTest : public HudFixture, public ::testing::WithParamInterface<Aspect> {
protected:
    HudLayoutTest() : HudFixture({GetParam().width, GetParam().height}) { render->SetDrawing(false); }
    void Save(const std::string& screen) {
        render->SetDrawing(true);  // only the frames saved are drawn, to keep the test fast
        engine.Frame(frame);
        render->SetDrawing(false);
        auto file = std::filesystem::path(GAME_GENERATED_DIR).parent_path() / "screenshots" /
                    ("hud_" + screen + "_" + GetParam().name + ".png");
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(render->SaveScreenshot(file.string()));
    }
    // Screen bounds of every visible control among the paths, each on screen and apart.
    void ExpectApartAndOnScreen(const std::vector<std::string>& paths) {
        glm::vec2 screen(GetParam().width, GetParam().height);
        std::vector<Rect> bounds;
        for (const std::string& path : paths) {
            if (!Active(path)) continue;
            Rect r = Find(path)->GetComponent<RectTransform>()->ScreenBounds();
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y) << path;
            for (size_t i = 0; i < bounds.size(); ++i) {
                bool overlap = r.min.x < bounds[i].max.x && bounds[i].min.x < r.max.x && r.min.y < bounds[i].max.y &&
                               bounds[i].min.y < r.max.y;
                EXPECT_FALSE(overlap) << path << " overlaps an earlier control";
            }
            bounds.push_back(r);
        }
    }
};

const std::vector<std::string> controls = {
    "InGame/RotateLeft", "InGame/RotateRight", "InGame/Hotkeys/Hotkey_0", "InGame/Hotkeys/Hotkey_1",
    "InGame/Hotkeys/Hotkey_2", "InGame/StartButton", "InGame/TopLeft/PauseButton",
    "InGame/TopLeft/RestartGroup/RestartButton", "InGame/TopRight/Money", "InGame/TopRight/Resets",
    "InGame/TopRight/EnemiesLeft", "InGame/ForceJump", "InGame/Ungrab"};

TEST_P(HudLayoutTest, ControlsStayApartAndTheScreensAreSaved) {
    Preferences::SetString("inventory_0", "star");
    Preferences::SetString("inventory_1", "backflip");
    Preferences::SetString("default_stunt", "star");
    Load();
    ExpectApartAndOnScreen(controls);
    Save("before_start");

    Down("InGame/StartButton");
    Up("InGame/StartButton");
    Run(1);
    Controller().gameState = GameState::main;
    Hud().forceJumpButton->SetActive(true);
    Hud().ShowUngrabButton(true);
    ExpectApartAndOnScreen(controls);
    Save("running");
    Hud().forceJumpButton->SetActive(false);
    Hud().ShowUngrabButton(false);

    Hud().ShowPauseMenu();
    Run(0.3);
    Save("pause_actions");
    Hud().settingsMenu->ActivateMenu(2);
    Save("pause_effects");
    Hud().settingsMenu->Close();
    Run(0.4);

    Hud().FadeCoinsRandomAlpha(true);
    StartRoutine(Hud().coinsRandomizer.get(), Hud().coinsRandomizer->randomizeCoins());
    Run(5.5);
    Save("coin_roll");
    Run(3);

    Controller().gameResult = GameResult::win;
    Controller().gameState = GameState::ended;
    Hud().OpenGameEndMenu(true, 100, true);
    Run(2.5);
    Save("end_menu");
}

INSTANTIATE_TEST_SUITE_P(PhoneAspects, HudLayoutTest,
                         ::testing::Values(Aspect{"16x9", 1280, 720}, Aspect{"19_5x9", 1560, 720},
                                           Aspect{"4x3", 960, 720}, Aspect{"16x9_1080", 1920, 1080},
                                           Aspect{"4x3_1080", 1440, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
