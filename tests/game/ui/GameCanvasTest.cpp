// The HUD: stunt hotkeys by game state and the default stunt, the alternating advert button,
// the rotate buttons, the restart button before the start, and the level reset.
#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Image.h"
#include "game/ui/StuntHotkeyButton.h"

using namespace engine;

namespace {

class GameCanvasTest : public HudFixture {};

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

}  // namespace
