// The tutorial played through pointer events only, as a new player meets it: the first level
// button of a fresh profile opens the guided level; three throws onto the target zones, the
// rotate buttons, the stunt shop (a free drop, a purchase), a default stunt and a stunt in the
// air lead to the end menu, which marks the tutorial passed and returns to the menu, from where
// the level button starts its own level. Money and analytics follow the steps.
#include "tests/MenuFixture.h"

#include <nlohmann/json.hpp>

#include "engine/ui/Text.h"
#include "game/core/Economy.h"
#include "game/core/GameController.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/SARLimb.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/shops/StuntShop.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"

using engine::PointerPhase;
using engine::Preferences;
using S = TutorialManager::TutorialState;

namespace {

class TutorialScenarioTest : public MenuFixture {
protected:
    TutorialScenarioTest() {
        LocalAnalytics::Config config;  // in memory: the queue is what the test reads
        NAnalytics::InstallSdk(std::make_unique<LocalAnalytics>(std::move(config)));
    }
    ~TutorialScenarioTest() override { NAnalytics::InstallSdk(nullptr); }

    TutorialManager& Tutorial() { return *TutorialManager::instance; }
    engine::SceneObject* Hud(const std::string& path) { return GameCanvas::instance->sceneObject().FindChild(path); }
    engine::SceneObject* Guide(const std::string& path) { return Tutorial().sceneObject().FindChild(path); }
    glm::vec2 Center(engine::SceneObject* object) {
        EXPECT_TRUE(object && object->ActiveInHierarchy());
        return object ? object->GetComponent<engine::RectTransform>()->ScreenBounds().Center() : glm::vec2(0);
    }
    void TapAt(engine::SceneObject* object) {
        Tap(object);
        Run(0.1);
    }
    // Holds the start button for that many frames and lets go: the charge of the throw.
    void Throw(int holdFrames) {
        glm::vec2 at = Center(Hud("InGame/StartButton"));
        auto* events = engine.GetSystem<engine::EventSystem>();
        events->Process({1, PointerPhase::down, at});
        for (int i = 0; i < holdFrames; ++i) engine.Frame(frame);
        events->Process({1, PointerPhase::up, at});
        events->Process({1, PointerPhase::leave, at});
        engine.Frame(frame);
    }
    void Restart() { TapAt(Hud("InGame/TopLeft/RestartGroup/RestartButton")); }
    // A finger pressed on `from`, moved to `to` in steps, held there a moment and lifted.
    void Drag(glm::vec2 from, glm::vec2 to) {
        auto* events = engine.GetSystem<engine::EventSystem>();
        events->Feed({1, PointerPhase::down, from});
        engine.Frame(frame);
        for (int i = 1; i <= 12; ++i) {
            events->Feed({1, PointerPhase::move, from + (to - from) * (i / 12.0f)});
            engine.Frame(frame);
        }
        Run(1.0);
        events->Feed({1, PointerPhase::up, to});
        events->Feed({1, PointerPhase::leave, to});
        engine.Frame(frame);
    }
    engine::SceneObject& ShopRoot() { return GameCanvas::instance->stuntsPurchaser->sceneObject(); }
    engine::SceneObject* Shop(const std::string& path) { return ShopRoot().FindChild("Panel/" + path); }
    bool ShopOpen() { return ShopRoot().ActiveInHierarchy(); }
    void AnswerDialog(int button) {
        auto* window = DialogWindowsController::instance->currentWindow.get();
        ASSERT_TRUE(window && window->buttons.size() == 2);
        TapAt(&window->buttons[static_cast<size_t>(button)].button->sceneObject());
    }
    std::vector<int> ProgressionScores() {
        std::vector<int> scores;
        for (const auto& e : NAnalytics::Sdk().Queue().Events()) {
            auto event = nlohmann::json::parse(e.line);
            if (event["kind"] == "progression") scores.push_back(event["score"].get<int>());
        }
        return scores;
    }
    // A throw that must land in the zone its step waits for.
    void ThrowOntoZone(int holdFrames, S next) {
        Throw(holdFrames);
        EXPECT_TRUE(RunUntil([&] { return Tutorial().state == next; }, 15))
            << "hold " << holdFrames << " torso at "
            << PlayerController::instance->stickmanPhysics->GetLimb("spine0")->transform().Position().x;
        Run(1);
        Restart();
    }
};

TEST_F(TutorialScenarioTest, FromTheFirstLevelButtonThroughTheWholeTutorialBackToTheMenu) {
    LoadMenu();
    Tap("Default/ParkourButton");
    Run(0.3);
    Tap("ParkourModeMenu/Window/Levels/Level_0");
    ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene().name == "TutorialLevel"; }, 2));
    Run(1);  // the loading screen fades out
    ASSERT_TRUE(TutorialManager::instance);
    EXPECT_FALSE(Preferences::HasKey("currentLevel")) << "the store was cleared";

    // The first throw: the launch hint holds time until it is acknowledged.
    Throw(30);
    EXPECT_EQ(Tutorial().state, S::firstJump);
    EXPECT_NEAR(engine::Time::TimeScale(), 0.05f, 1e-3);
    TapAt(Guide("Canvas/JumpClick/OK"));
    EXPECT_TRUE(RunUntil([&] { return engine::Time::TimeScale() > 0.99f; }, 3)) << "the hold ends";
    EXPECT_TRUE(RunUntil([&] { return Tutorial().state == S::secondJump; }, 15)) << "zone 0 reached";
    Run(1);
    Restart();
    ThrowOntoZone(38, S::thirdJump);
    ThrowOntoZone(60, S::rotationButtons);
    EXPECT_FALSE(Tutorial().smcTarget->ActiveSelf()) << "the demonstration is over";

    // The rotate buttons are shown after the reset; GOT IT moves on to the weapons shop, whose
    // closing leads to the stunt shop.
    Run(0.5);
    TapAt(Guide("Canvas/RotationTip/OK"));
    EXPECT_EQ(Tutorial().state, S::weaponsMenu);
    ASSERT_TRUE(RunUntil([&] { return Guide("Canvas/WeaponsTip")->ActiveInHierarchy(); }, 2));
    TapAt(Hud("InGame/TopLeft/MenuButtons/WeaponsButton"));
    Run(0.5);
    engine::SceneObject& weapons = GameCanvas::instance->weaponMenu->sceneObject();
    ASSERT_TRUE(weapons.ActiveInHierarchy());
    EXPECT_FALSE(Guide("Canvas/WeaponsTip")->ActiveInHierarchy());
    TapAt(weapons.FindChild("Panel/Close"));
    ASSERT_TRUE(RunUntil([&] { return Tutorial().state == S::stuntsMenu; }, 3));
    Run(1);
    TapAt(Hud("InGame/TopLeft/MenuButtons/StuntsButton"));
    Run(0.5);
    ASSERT_TRUE(ShopOpen());

    // A drop on the second cell before the first is refused; the free star on the first pays
    // the step's money; the shop stays open until front flip is bought on the second cell.
    Drag(Center(Shop("List/Buttons/star")), Center(Shop("Inventory/Cell_1")));
    Run(1);
    EXPECT_TRUE(Shop("Inventory/Cell_1")->GetComponent<Stunts::DropableStuntCell>()->currentStunt.isNull());
    Drag(Center(Shop("List/Buttons/star")), Center(Shop("Inventory/Cell_0")));
    Run(1);
    EXPECT_EQ(Economy::money(), 1000);
    TapAt(Shop("Close"));
    Run(0.5);
    EXPECT_TRUE(ShopOpen()) << "the shop cannot be closed before the purchase";
    Drag(Center(Shop("List/Buttons/frontflip")), Center(Shop("Inventory/Cell_1")));
    Run(0.3);
    AnswerDialog(1);  // Yes
    Run(1);
    EXPECT_EQ(Economy::money(), 700);
    TapAt(Shop("Close"));
    ASSERT_TRUE(RunUntil([&] { return Tutorial().state == S::defaultStunt; }, 2));
    Run(1);

    // Front flip as the default stunt unblocks the launch; it fires at the jump, then a stunt
    // tapped in the air, and the restart after it ends the tutorial.
    TapAt(Hud("InGame/Hotkeys/Hotkey_1"));
    EXPECT_EQ(Preferences::GetString("default_stunt"), "frontflip");
    Throw(40);
    ASSERT_TRUE(RunUntil([&] { return Guide("Canvas/DefaultGot")->ActiveInHierarchy(); }, 15)) << "launched";
    TapAt(Guide("Canvas/DefaultGot/OK"));
    Run(0.5);
    TapAt(Hud("InGame/Hotkeys/Hotkey_0"));
    EXPECT_TRUE(Tutorial().StuntUseGot());
    Run(2);
    Restart();
    ASSERT_TRUE(RunUntil([&] { return Tutorial().state == S::end; }, 2));
    EXPECT_TRUE(RunUntil([&] { return Economy::money() == 2200; }, 2)) << "the reward of 1500";
    EXPECT_EQ(ProgressionScores(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // The end menu marks the tutorial passed; the level button now starts its own level.
    Run(0.5);
    TapAt(Guide("Canvas/EndMenu/Window/Play"));
    ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene().name == "main_menu"; }, 3));
    EXPECT_EQ(Preferences::GetInt("tutorialPassed"), 1);
    Run(0.5);
    Tap("Default/ParkourButton");
    Run(0.3);
    Tap("ParkourModeMenu/Window/Levels/Level_0");
    EXPECT_TRUE(RunUntil([&] { return engine.ActiveScene().name == "ParkourLevel_0"; }, 2));
}

}  // namespace
