// The HUD: stunt hotkeys by game state and the default stunt, the alternating advert button,
// the rotate buttons, the restart button before the start, and the level reset.
#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Image.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/SARLimb.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/INotificationValuable.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/StuntHotkeyButton.h"

using namespace engine;

namespace {

class GameCanvasTest : public HudFixture {};

// A shop panel as the HUD sees it: it fades, closes on the back key and counts news.
struct FakeShop : Component, IUIFadable, ICloseEventHandler, INotificationValuable {
    int fadedIn = 0;
    int news = 0;
    void FadeAlpha(bool inOrOut) override { fadedIn += inOrOut ? 1 : 0; }
    void CloseEvent() override {}
    int32_t GetNotificationValue() override { return news; }
};

StuntHotkeyButton& Hotkey(GameCanvas& hud, int i) { return *hud.stuntHotkeys[i]; }

TEST_F(GameCanvasTest, HotkeysShowTheirInventorySlots) {
    Preferences::SetString("inventory_0", "star");
    Preferences::SetString("inventory_2", "no_such_stunt");
    Load();
    Image& star = *Hotkey(Hud(), 0).stuntImage;
    ASSERT_TRUE(star.sprite);
    EXPECT_EQ(star.sprite->name, "star");
    EXPECT_EQ(star.color, (Color{1, 1, 1, 1}));
    Image& empty = *Hotkey(Hud(), 1).stuntImage;
    EXPECT_FALSE(empty.sprite);
    EXPECT_EQ(empty.color, (Color{0, 0, 0, 0}));
    Image& unknown = *Hotkey(Hud(), 2).stuntImage;  // no icon of that name: opaque, no sprite
    EXPECT_FALSE(unknown.sprite);
    EXPECT_EQ(unknown.color, (Color{1, 1, 1, 1}));

    Hotkey(Hud(), 1).stuntName("backflip");  // a stunt placed by the shop shows at once
    EXPECT_EQ(empty.sprite->name, "backflip");
}

TEST_F(GameCanvasTest, BeforeTheStartAHotkeyChoosesTheDefaultStuntAndASecondTouchClearsIt) {
    Preferences::SetString("inventory_0", "star");
    Preferences::SetString("inventory_1", "frontflip");
    Load();
    auto* frame = Find("InGame/Hotkeys/DefaultFrame");
    EXPECT_FALSE(frame->ActiveSelf());

    TapNow("InGame/Hotkeys/Hotkey_1");
    EXPECT_EQ(Preferences::GetString("default_stunt"), "frontflip");
    EXPECT_TRUE(frame->ActiveSelf());
    EXPECT_EQ(frame->GetComponent<RectTransform>()->anchoredPosition,
              Find("InGame/Hotkeys/Hotkey_1")->GetComponent<RectTransform>()->anchoredPosition);

    TapNow("InGame/Hotkeys/Hotkey_0");
    EXPECT_EQ(Preferences::GetString("default_stunt"), "star");
    EXPECT_EQ(frame->GetComponent<RectTransform>()->anchoredPosition,
              Find("InGame/Hotkeys/Hotkey_0")->GetComponent<RectTransform>()->anchoredPosition);

    TapNow("InGame/Hotkeys/Hotkey_0");
    EXPECT_EQ(Preferences::GetString("default_stunt", "unset"), "");
    EXPECT_FALSE(frame->ActiveSelf());

    TapNow("InGame/Hotkeys/Hotkey_1");
    TapNow("InGame/Hotkeys/Hotkey_2");  // an empty slot clears the choice
    EXPECT_EQ(Preferences::GetString("default_stunt", "unset"), "");
    EXPECT_FALSE(frame->ActiveSelf());
}

TEST_F(GameCanvasTest, TheSavedDefaultStuntIsFramedWhenTheLevelLoads) {
    Preferences::SetString("inventory_2", "star");
    Preferences::SetString("default_stunt", "star");
    Load();
    auto* frame = Find("InGame/Hotkeys/DefaultFrame");
    EXPECT_TRUE(frame->ActiveSelf());
    EXPECT_EQ(frame->GetComponent<RectTransform>()->anchoredPosition,
              Find("InGame/Hotkeys/Hotkey_2")->GetComponent<RectTransform>()->anchoredPosition);
}

TEST_F(GameCanvasTest, TheStuntHintShowsOnlyWithAStuntToTap) {
    Load();
    EXPECT_FALSE(Active("InGame/BeforeStart/StuntHint")) << "three empty cells: nothing to tap";
    Preferences::SetString("inventory_1", "star");  // placed in the stunt shop, which then closes
    Hud().sceneObject().SetActive(false);
    Hud().sceneObject().SetActive(true);
    EXPECT_TRUE(Active("InGame/BeforeStart/StuntHint"));
}

TEST_F(GameCanvasTest, HotkeysLeaveTheDefaultAloneOnceTheLevelRuns) {
    Preferences::SetString("inventory_0", "star");
    Load();
    for (GameState state : {GameState::running, GameState::main, GameState::ended}) {
        Controller().gameState = state;
        TapNow("InGame/Hotkeys/Hotkey_0");
        EXPECT_EQ(Preferences::GetString("default_stunt", "unset"), "unset") << static_cast<int>(state);
    }
}

TEST_F(GameCanvasTest, AdvertButtonsAlternateFromOneLevelLoadToTheNext) {
    Load();  // a fresh install stores 1: the blood upgrade is offered
    EXPECT_EQ(Preferences::GetInt("adMenuButtonID", -1), 1);
    EXPECT_TRUE(Hud().bloodUpgradeButton->ActiveSelf());
    EXPECT_FALSE(Hud().coinsRandomizerButton->ActiveSelf());

    Load();
    EXPECT_EQ(Preferences::GetInt("adMenuButtonID", -1), 0);
    EXPECT_FALSE(Hud().bloodUpgradeButton->ActiveSelf());
    EXPECT_TRUE(Hud().coinsRandomizerButton->ActiveSelf());

    Load();
    EXPECT_TRUE(Hud().bloodUpgradeButton->ActiveSelf());
}

TEST_F(GameCanvasTest, WithTheLastBloodPieceBoughtTheCoinRollStays) {
    Preferences::SetInt("blood_amount_skills_4", 1);
    Load();
    EXPECT_FALSE(Hud().bloodUpgradeButton->ActiveSelf());
    EXPECT_TRUE(Hud().coinsRandomizerButton->ActiveSelf());
}

TEST_F(GameCanvasTest, RotateButtonsAreHeldAndEitherReleaseStops) {
    Load();
    Down("InGame/RotateLeft", 1);
    engine.Frame(frame);
    EXPECT_EQ(Hud().controllerDirection, -1);
    Down("InGame/RotateRight", 2);
    engine.Frame(frame);
    EXPECT_EQ(Hud().controllerDirection, 1);
    Run(0.5);
    EXPECT_EQ(Hud().controllerDirection, 1);  // held, not tapped
    Up("InGame/RotateLeft", 1);
    engine.Frame(frame);
    EXPECT_EQ(Hud().controllerDirection, 0);
}

TEST_F(GameCanvasTest, RestartBeforeTheStartOpensThePauseMenu) {
    Load();
    Hud().RestartLevelButtonAction();
    EXPECT_TRUE(Active("PauseMenu"));
    EXPECT_EQ(Controller().gameState, GameState::beforeStart);
}

TEST_F(GameCanvasTest, HudShowsBalanceResetsAndHidesTheEnemyCountInParkour) {
    Preferences::SetInt("money", 1234);
    Load();
    EXPECT_EQ(Hud().moneyText->text, "1234$");
    EXPECT_EQ(Hud().resetsCountText->text, std::to_string(Controller().levelResetsCount));
    EXPECT_FALSE(Hud().enemiesLeftGroup->ActiveSelf());
    Hud().SetLeftEnemiesCount(2);
    EXPECT_TRUE(Hud().enemiesLeftGroup->ActiveSelf());
    EXPECT_EQ(Hud().enemiesLeftText->text, "2");
    Hud().SetLeftEnemiesCount(-1);
    EXPECT_FALSE(Hud().enemiesLeftGroup->ActiveSelf());
}

TEST_F(GameCanvasTest, LoadingScreenCoversTheLoadAndFadesInForAReload) {
    engine.LoadScene("ParkourLevel_0");
    engine.Frame(frame);
    engine.Frame(frame);
    EXPECT_TRUE(Active("Loading"));
    Run(0.9);
    EXPECT_FALSE(Active("Loading"));
    Hud().FadeLoadingScreen(true);
    EXPECT_TRUE(Active("Loading"));
    Run(0.4);
    EXPECT_FLOAT_EQ(Find("Loading")->GetComponent<Image>()->GetAlpha(), 1);
}

TEST_F(GameCanvasTest, ForceJumpThrowsFromTheLaunchPad) {
    Load();
    auto* pad = engine.CreateObject("LaunchPad")->AddComponent<StickmanLaunchPad>();
    engine.Frame(frame);  // the pad publishes itself before its first frame
    Hud().forceJumpButton->SetActive(true);
    TapNow("InGame/ForceJump");
    EXPECT_EQ(pad->state, LaunchPadState::launched);
    EXPECT_FALSE(Hud().forceJumpButton->ActiveSelf());
}

TEST_F(GameCanvasTest, OpeningAShopFadesItInAndTheHudOutAndMakesItClosable) {
    Load();
    auto* shop = engine.CreateObject("WeaponsShop")->AddComponent<FakeShop>();
    Hud().weaponMenu = shop;
    Hud().OpenWeaponMenu(true);
    EXPECT_EQ(shop->fadedIn, 1);
    EXPECT_EQ(KeyEventHandler::instance()->currentCloseHandler.get(), shop);
    Run(0.15);
    EXPECT_FALSE(Hud().sceneObject().ActiveSelf());

    Hud().FadeAlpha(true);  // the shop brings the HUD back when it closes
    Run(0.25);
    EXPECT_TRUE(Hud().sceneObject().ActiveSelf());
    Hud().OpenSkillsMenu(true);  // a shop the scene lacks is logged and skipped
    EXPECT_TRUE(Hud().sceneObject().ActiveSelf());
}

TEST_F(GameCanvasTest, BadgesShowTheCountsTheirPanelsReport) {
    Load();
    auto* shop = engine.CreateObject("Shop")->AddComponent<FakeShop>();
    auto* badge = engine.CreateObject("Badge", &Hud().sceneObject());
    auto* count = engine.CreateObject("Count", badge)->AddComponent<Text>();
    Hud().notifications.push_back({badge, count, &shop->sceneObject()});
    shop->news = 3;
    Hud().UpdateNotifications();
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(count->text, "3");
    shop->news = 0;
    Hud().UpdateNotifications();
    EXPECT_FALSE(badge->ActiveSelf());
}

TEST_F(GameCanvasTest, RestartShinePulsesYellowAndReturnsToWhite) {
    Load();
    Image& restart = *Hud().restartButtonImage;
    Hud().restartButtonIsShining = 2;
    float bluest = 1;
    for (int i = 0; i < 70; ++i) {  // a little over one period of about 1.05 s
        engine.Frame(frame);
        EXPECT_FLOAT_EQ(restart.color.r, 1);
        EXPECT_GE(restart.color.b, 1 - 0.3f * (1 - 4 / 255.0f) - 1e-5f);
        bluest = std::min(bluest, restart.color.b);
    }
    EXPECT_LT(bluest, 0.75f);  // the pulse reaches toward (255, 235, 4)
    Hud().restartButtonIsShining = 1;
    engine.Frame(frame);
    EXPECT_EQ(restart.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(Hud().restartButtonIsShining, 0);
}

// A throw off the edge of the world never comes to rest: falling far below the throw's height
// lights the restart button as lying still does.
TEST_F(GameCanvasTest, AFigureFallenFarBelowItsThrowMakesTheRestartButtonPulse) {
    Load();
    Controller().gameState = GameState::main;
    engine.Frame(frame);  // the throw's height is taken
    Transform& torso = PlayerController::instance->stickmanPhysics->GetLimb("spine0")->transform();
    glm::vec3 thrownAt = torso.Position();
    torso.SetPosition(thrownAt - glm::vec3(0, 20, 0));
    engine.Frame(frame);
    EXPECT_EQ(Hud().restartButtonIsShining, 0) << "a deep drop is still part of a level";
    torso.SetPosition(thrownAt - glm::vec3(0, 26, 0));
    engine.Frame(frame);
    EXPECT_EQ(Hud().restartButtonIsShining, 2);
}

// A landed figure that keeps flopping in place has failed as one lying still, while one that
// travels on, however slowly, has not.
TEST_F(GameCanvasTest, AFigureFloppingInPlaceMakesTheRestartButtonPulse) {
    Load();
    Controller().gameState = GameState::main;
    Transform& torso = PlayerController::instance->stickmanPhysics->GetLimb("spine0")->transform();
    const glm::vec3 landed = torso.Position();
    auto move = [&](float seconds, auto offset) {
        for (float t = 0; t < seconds; t += static_cast<float>(frame)) {
            torso.SetPosition(landed + offset(t));
            engine.Frame(frame);
        }
    };
    move(3, [](float t) { return glm::vec3(t, 0, 0); });  // on at a metre a second
    EXPECT_EQ(Hud().restartButtonIsShining, 0) << "still on its way";
    move(2.5f, [](float t) { return glm::vec3(3 + 0.6f * (1 - std::cos(6.2832f * t)), 0, 0); });  // rocks 1.2 m
    EXPECT_EQ(Hud().restartButtonIsShining, 2);
}

// The pulse must show on screen: it tints the light restart arrow, not the dark disc behind it
// (a dark sprite tinted toward yellow stays dark).
class RestartShineLookTest : public HudFixture {
protected:
    RestartShineLookTest() : HudFixture({640, 360}) {}
};

TEST_F(RestartShineLookTest, ThePulseTurnsTheRestartButtonVisiblyYellow) {
    render->SetDrawing(false);
    Load();
    Hud().menuButtonGroup->SetActive(false);  // as once the level runs
    Hud().restartButtonGroup->SetActive(true);
    Hud().restartButtonIsShining = 2;
    Rect button = Find("InGame/TopLeft/RestartGroup/RestartButton")->GetComponent<RectTransform>()->ScreenBounds();
    float yellowest = 0;
    for (int i = 0; i < 66; ++i) {  // one period of about 1.05 s, drawn every tenth of a second
        render->SetDrawing(i % 6 == 0);
        engine.Frame(frame);
        if (i % 6 != 0) continue;
        for (float x = button.min.x; x < button.max.x; x += 2)
            for (float y = button.min.y; y < button.max.y; y += 2) {
                Color c = render->ReadPixel(static_cast<int>(x), static_cast<int>(y));
                yellowest = std::max(yellowest, std::min(c.r, c.g) - c.b);
            }
    }
    EXPECT_GT(yellowest, 0.2f);
}

}  // namespace
