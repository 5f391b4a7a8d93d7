// The menu laid out at phone aspect ratios, fresh and half-completed, with every level a mode
// may ship: the controls and level buttons stay on screen and apart, and the screens are saved
// under the build folder for review.
#include <filesystem>

#include "tests/MenuFixture.h"

using namespace engine;

namespace {

// Lays out the menu at several window sizes and checks the geometry of what a player taps. The
// size parameter reaches the fixture's constructor, which sets the window and the build list
// before the menu loads. The test checks the default screen, then both mode panels without
// progress, and again after progress is stored and the menu reloaded. Each stage also saves an
// image, with drawing switched on just for that frame.
struct Aspect {
    const char* name;
    int width, height;
    friend void PrintTo(const Aspect& a, std::ostream* out) { *out << a.name << " " << a.width << "x" << a.height; }
};

class MenuLayoutTest : public MenuFixture, public ::testing::WithParamInterface<Aspect> {
protected:
    // GetParam is static and googletest sets the value before it builds the fixture, so it can
    // already size the window in the base initializer.
    MenuLayoutTest() : MenuFixture({GetParam().width, GetParam().height}) {
        systems.render->SetDrawing(false);
        UseLevels("ParkourLevel_", 15);
        UseLevels("KillerLevel_", 20);
    }
    void Save(const std::string& screen) {
        systems.render->SetDrawing(true);  // only the frames saved are drawn, to keep the test fast
        engine.Frame(frame);
        systems.render->SetDrawing(false);
        auto file = std::filesystem::path(GAME_GENERATED_DIR).parent_path() / "screenshots" /
                    ("menu_" + screen + "_" + GetParam().name + ".png");
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(systems.render->SaveScreenshot(file.string()));
    }
    // Compares each rectangle with the ones before it, which covers every pair once. The
    // comparisons are strict, so controls that share an edge pass: one ending at x = 100 and one
    // starting at 100 do not overlap.
    void ExpectApartAndOnScreen(const std::vector<SceneObject*>& objects) {
        glm::vec2 screen(GetParam().width, GetParam().height);
        std::vector<Rect> bounds;
        for (SceneObject* object : objects) {
            Rect r = object->GetComponent<RectTransform>()->ScreenBounds();
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y) << object->name;
            for (const Rect& b : bounds)
                EXPECT_FALSE(r.min.x < b.max.x && b.min.x < r.max.x && r.min.y < b.max.y && b.min.y < r.max.y)
                    << object->name << " overlaps an earlier control";
            bounds.push_back(r);
        }
    }
    // Needs at least one level button, as the first one's width stands for the size. At 1280x720
    // it must reach 0.14 × 720 = 100.8 pixels, at 720x1280 just 0.1 × 720 = 72.
    void ExpectPanelReadable(LevelModeMenu& panel) {
        std::vector<SceneObject*> controls{Find(panel.sceneObject().name + "/Window/Close")};
        for (auto& b : panel.levelButtons) controls.push_back(&b->sceneObject());
        ExpectApartAndOnScreen(controls);
        float side = panel.levelButtons[0]->sceneObject().GetComponent<RectTransform>()->ScreenBounds().Size().x;
        // A tall window shrinks the layout to its width: there a button is a tenth of the width.
        float shortSide = static_cast<float>(std::min(GetParam().width, GetParam().height));
        float thumb = GetParam().width >= GetParam().height ? 0.14f : 0.1f;
        EXPECT_GE(side / shortSide, thumb) << "a level button is a thumb-sized target";
    }
    // Marks levels 0 to completed - 1 as won and opens the next: 7 stores 2 for levels 0 to 6 and
    // 1 for level 7.
    void Progress(const char* prefix, int completed) {
        for (int i = 0; i < completed; ++i) Preferences::SetInt(prefix + std::to_string(i), 2);
        Preferences::SetInt(prefix + std::to_string(completed), 1);
    }
    // Starts from the default screen and leaves the killer panel open, so the menu has to be
    // loaded again before another call.
    void ShowPanels(const std::string& profile) {
        Tap("Default/ParkourButton");
        Run(0.3);
        ExpectPanelReadable(*Menu().parkourModeMenu);
        Save("parkour_" + profile);
        Tap("ParkourModeMenu/Window/Close");
        Run(0.3);
        Tap("Default/KillerButton");
        Run(0.3);
        ExpectPanelReadable(*Menu().killerModeMenu);
        Save("killer_" + profile);
    }
};

TEST_P(MenuLayoutTest, ControlsStayApartAndTheScreensAreSaved) {
    LoadMenu();
    Run(3);  // a few figures in the world
    ExpectApartAndOnScreen({Find("Default/Title"), Find("Default/ParkourButton"), Find("Default/KillerButton"),
                            Find("Default/MoreGames"), Find("Default/Version")});
    Save("default");
    ShowPanels("fresh");

    // Stored before the reload, because the buttons take their states when the menu loads.
    Progress("parkourLevelProgress_", 7);
    Progress("killerLevelProgress_", 10);
    LoadMenu();
    ShowPanels("half");
}

// The names become part of the test names, where googletest takes letters, digits and underscores,
// hence 19_5x9. They also end the image file names, so two equal names would overwrite each
// other's images.
INSTANTIATE_TEST_SUITE_P(PhoneAspects, MenuLayoutTest,
                         ::testing::Values(Aspect{"16x9", 1280, 720}, Aspect{"19_5x9", 1560, 720},
                                           Aspect{"4x3", 960, 720}, Aspect{"16x9_1080", 1920, 1080},
                                           Aspect{"4x3_1080", 1440, 1080},
                                           Aspect{"9x16_portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
