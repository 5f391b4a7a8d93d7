// The HUD laid out at phone aspect ratios: the thumb controls stay on screen and apart, and
// the screens a player sees (before the start, running, the end menu, the pause menu, the
// coin roll) are saved under the build folder for review.
#include <filesystem>

#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/camera_sound/CameraFollow.h"
#include "game/combat/EnemyController.h"
#include "game/core/KillerGC.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/RandomCoins.h"
#include "game/ui/SettingsMenu.h"

using namespace engine;

namespace {

struct Aspect {
    const char* name;
    int width, height;
    friend void PrintTo(const Aspect& a, std::ostream* out) { *out << a.name << " " << a.width << "x" << a.height; }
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

// A killer level before the start: the enemies badge, the start hint, the menu buttons and the
// advert buttons all show at once.
TEST_P(HudLayoutTest, KillerLevelBadgesAndHintsStayApart) {
    Preferences::SetInt("adMenuButtonID", 0);  // the level flips it and shows the blood advert button
    Load("KillerLevel_19");
    ASSERT_TRUE(Active("InGame/TopRight/EnemiesLeft"));
    ASSERT_TRUE(Active("InGame/Adverts/BloodAdButton"));
    std::vector<std::string> paths = controls;
    for (const char* path : {"InGame/BeforeStart/StartHint", "InGame/Adverts/BloodAdButton",
                             "InGame/Adverts/CoinsAdButton", "InGame/TopLeft/MenuButtons/StuntsButton",
                             "InGame/TopLeft/MenuButtons/WeaponsButton", "InGame/TopLeft/MenuButtons/OutfitsButton",
                             "InGame/TopLeft/MenuButtons/SkillsButton"})
        paths.push_back(path);
    ExpectApartAndOnScreen(paths);
    Save("killer_before_start");
}

// The four shops are laid out for the full reference width: on a window narrower than that
// they shrink to fit rather than run off its sides.
TEST_P(HudLayoutTest, EveryShopFitsTheScreen) {
    Load();
    glm::vec2 screen(GetParam().width, GetParam().height);
    using Open = void (GameCanvas::*)(bool);
    const std::pair<Open, Component*> shops[] = {{&GameCanvas::OpenStuntsMenu, Hud().stuntsPurchaser.get()},
                                                 {&GameCanvas::OpenWeaponMenu, Hud().weaponMenu.get()},
                                                 {&GameCanvas::OpenOutfitMenu, Hud().outfitMenu.get()},
                                                 {&GameCanvas::OpenSkillsMenu, Hud().skillsMenu.get()}};
    for (auto [open, shop] : shops) {
        ASSERT_TRUE(shop);
        (Hud().*open)(true);
        Run(0.3);
        SceneObject& root = shop->sceneObject();
        std::vector<SceneObject*> parts;
        for (auto& child : root.Children()) {
            parts.push_back(child.get());
            for (auto& grandchild : child->Children()) parts.push_back(grandchild.get());
        }
        for (SceneObject* part : parts) {
            auto* rect = part->GetComponent<RectTransform>();
            if (part->name == "Dim" || !part->ActiveInHierarchy() || !rect) continue;
            Rect r = rect->ScreenBounds();
            EXPECT_TRUE(r.min.x >= -1 && r.min.y >= -1 && r.max.x <= screen.x + 1 && r.max.y <= screen.y + 1)
                << root.name << "/" << part->name << " runs off the screen";
        }
        KeyEventHandler::instance()->FireCloseEvent();
        Run(0.5);
    }
}

// Thrown at an enemy, the figure flies about three metres above its ground: with the camera
// settled on it there, the enemy's feet stay above the thumb controls at the bottom.
TEST_P(HudLayoutTest, EnemiesStayAboveTheBottomControlsInFlight) {
    Load("KillerLevel_2");
    ASSERT_TRUE(KillerGC::killerInstance && !KillerGC::killerInstance->enemies.empty());
    glm::vec3 feet = KillerGC::killerInstance->enemies.front()->transform().Position();
    SceneObject* flying = engine.CreateObject("flying figure");
    flying->transform.SetLocalPosition(feet + glm::vec3(-1, 3, 0));
    CameraFollow::instance->target(flying);
    Run(2);
    glm::vec2 feetOnScreen = Camera::Main()->WorldToScreen(feet, glm::vec2(GetParam().width, GetParam().height));
    for (const char* control : {"InGame/RotateLeft", "InGame/RotateRight", "InGame/Hotkeys/Hotkey_1"})
        EXPECT_LT(feetOnScreen.y, Find(control)->GetComponent<RectTransform>()->ScreenBounds().min.y) << control;
}

// Every one-line label of the HUD, its shops and its menus fits its rectangle, and a caption
// that fills a round button keeps clear of the rim (the circle is narrower than its square away
// from the middle line): measured in canvas units, so one layout holds for every window size.
class HudLabelsTest : public HudFixture {};

std::string PathOf(const SceneObject& object) {
    return object.Parent() ? PathOf(*object.Parent()) + "/" + object.name : object.name;
}

TEST_F(HudLabelsTest, LabelsFitTheirRectanglesAndRoundButtons) {
    Load("KillerLevel_0");
    int measured = 0;
    for (Text* label : Hud().sceneObject().GetComponentsInChildren<Text>(true)) {
        if (label->wrap || label->text.empty()) continue;
        const SceneObject& object = label->sceneObject();
        float width = label->RenderedSize(1).x;
        EXPECT_LE(width, label->Rect()->Size().x) << PathOf(object) << " \"" << label->text << "\"";
        const SceneObject* button = object.Parent();
        auto* buttonRect = button ? button->GetComponent<RectTransform>() : nullptr;
        bool fillsSquareButton = buttonRect && button->GetComponent<Button>() &&
                                 buttonRect->Size().x == buttonRect->Size().y &&
                                 label->Rect()->Size() == buttonRect->Size();
        if (fillsSquareButton) {
            EXPECT_LE(width, 0.82f * buttonRect->Size().x) << PathOf(object) << " \"" << label->text << "\"";
        }
        ++measured;
    }
    EXPECT_GT(measured, 50);  // the shops and menus are part of the HUD
}

INSTANTIATE_TEST_SUITE_P(PhoneAspects, HudLayoutTest,
                         ::testing::Values(Aspect{"16x9", 1280, 720}, Aspect{"19_5x9", 1560, 720},
                                           Aspect{"4x3", 960, 720}, Aspect{"16x9_1080", 1920, 1080},
                                           Aspect{"4x3_1080", 1440, 1080},
                                           Aspect{"9x16_portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
