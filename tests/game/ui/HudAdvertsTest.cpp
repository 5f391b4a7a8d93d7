// The HUD's rewarded adverts through the advert service: the coin roll after a completed
// video, the error window for a video closed early, the level won by a video, and the coin
// events the end of a level reports.
#include <nlohmann/json.hpp>

#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "game/core/Economy.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"

using engine::Preferences;
using nlohmann::json;

namespace {

// Plays rewarded videos on the local network, started from the HUD by a tap or a direct call, and
// checks what the player and the analytics get from them. Time is driven by hand: a video counts
// as completed when rewardedSeconds have run before CloseAd, and as closed early otherwise. The
// results show in the HUD, the balance, the dialog and the last queued event. The last two tests
// follow the consent form and the back key over an open pause menu.
class HudAdvertsTest : public HudFixture {
protected:
    HudAdvertsTest() {
        NAnalytics::InstallSdk(std::make_unique<LocalAnalytics>(LocalAnalytics::Config{}));
        Preferences::SetString("currentLevel", "Parkour_0");
    }
    // The SDK is static and would otherwise carry its queue into the next test.
    ~HudAdvertsTest() override { NAnalytics::InstallSdk(nullptr); }

    // The level with its adverts loaded (the first level load shows the blood button, the
    // next the coin button).
    void LoadReady(int32_t storedAdButton) {
        // Loading flips the stored value, so 1 here brings up the coin button and 0 the blood
        // button.
        Preferences::SetInt("adMenuButtonID", storedAdButton);
        Load();
        Run(Network().readinessDelay);
    }
    LocalAdNetwork& Network() { return *LocalAdNetwork::Get(); }
    // Call this after something has been reported; an empty queue has no last event.
    json LastEvent() { return json::parse(NAnalytics::Sdk().Queue().Events().back().line); }
    std::string DialogText() {
        DialogWindow* window = DialogWindowsController::instance->currentWindow.get();
        // A hidden window may still hold its old text, so hidden reads as empty.
        return window->dialogWindow->ActiveInHierarchy() ? window->dialogText->text : "";
    }
};

TEST_F(HudAdvertsTest, ACompletedVideoRollsCoinsAndReportsThem) {
    LoadReady(1);
    ASSERT_TRUE(Active("InGame/Adverts/CoinsAdButton"));
    TapNow("InGame/Adverts/CoinsAdButton");
    Run(0.1);
    ASSERT_TRUE(Network().Showing(AdFormat::rewarded)) << "0.05 s after the tap";
    // With the 0.1 s already run, this covers the 0.05 s before the show and the whole video.
    Run(Network().rewardedSeconds);
    Network().CloseAd();
    EXPECT_TRUE(Active("CoinRoll"));
    Run(6);  // three wheels of about 1.3 s, then the payment
    int32_t won = Economy::money() - 500;
    // The number on the wheels lies between 100 and 999 and pays twice, so the winnings are 200 to
    // 1998, and even.
    EXPECT_GE(won, 200);
    EXPECT_LE(won, 1998);
    EXPECT_EQ(won % 2, 0);
    json event = LastEvent();
    EXPECT_EQ(event["itemId"], "watch_ad_for_coins");
    EXPECT_EQ(event["amount"], static_cast<double>(won));
    EXPECT_EQ(DialogText(), "");
}

TEST_F(HudAdvertsTest, AVideoClosedEarlyShowsTheErrorWindowAndPaysNothing) {
    LoadReady(0);
    ASSERT_TRUE(Active("InGame/Adverts/BloodAdButton"));
    TapNow("InGame/Adverts/BloodAdButton");
    // Long enough for the video to appear and shorter than its length, so CloseAd ends it early.
    Run(1);
    ASSERT_TRUE(Network().Showing(AdFormat::rewarded));
    Network().CloseAd();
    Run(1);
    EXPECT_EQ(DialogText(), "We were unable to show you advert. Try again please.");
    EXPECT_EQ(Economy::money(), 500);
    EXPECT_TRUE(NAnalytics::Sdk().Queue().Events().empty());
}

TEST_F(HudAdvertsTest, TheSkillsShopOpenedByACompletedBloodVideoClosesOnTheBackKey) {
    LoadReady(0);
    TapNow("InGame/Adverts/BloodAdButton");
    Run(0.1);
    Run(Network().rewardedSeconds);
    Network().CloseAd();
    Run(1);
    engine::SceneObject& skills = Hud().skillsMenu->sceneObject();
    ASSERT_TRUE(skills.ActiveInHierarchy());
    EXPECT_EQ(Preferences::GetInt("blood_amount_skills_1", 0), 2) << "the video's blood level";
    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.5);
    EXPECT_FALSE(skills.ActiveInHierarchy());
    EXPECT_FALSE(Active("PauseMenu")) << "the back key closed the shop, not a pause menu under it";
}

TEST_F(HudAdvertsTest, AVideoFailingToShowShowsTheErrorWindow) {
    LoadReady(1);
    // Set after the advert has loaded, so the failure comes when it is shown.
    Network().fill = AdFill::failToShow;
    Hud().ShowVideoAdForCoins();
    Run(0.2);
    EXPECT_EQ(DialogText(), "We were unable to show you advert. Try again please.");
    EXPECT_FALSE(Active("CoinRoll"));
}

TEST_F(HudAdvertsTest, TheLevelCompleteVideoWinsTheLevelAndTheEndMenuReportsTheReward) {
    Preferences::SetInt("ParkourLevelRewardFirst_0", 120);
    LoadReady(1);
    Hud().ShowVideoAdForLevelComplete();
    // The extra 0.2 s covers the delay before the video shows. The win has to be set by CloseAd
    // itself, with no frame in between; the menu then needs its 2 s.
    Run(Network().rewardedSeconds + 0.2);
    Network().CloseAd();
    EXPECT_EQ(Controller().gameResult, GameResult::win);
    Run(2.5);
    EXPECT_TRUE(Active("EndMenu"));
    EXPECT_EQ(Economy::money(), 620);
    json event = LastEvent();
    EXPECT_EQ(event["flow"], "source");
    EXPECT_EQ(event["itemType"], "Earn");
    EXPECT_EQ(event["itemId"], "Parkour_0");
    EXPECT_EQ(event["amount"], 120.0);
}

TEST_F(HudAdvertsTest, ThePauseMenuReopensTheConsentFormAndTheNewAnswerIsKept) {
    LoadReady(1);
    Hud().ShowPauseMenu();
    Run(0.3);
    TapNow("PauseMenu/Window/Pages/Actions/AdConsent");
    ASSERT_TRUE(Network().ConsentFormShown());
    // Calls the form's handler by name. The fixture stored the non-personalised answer, so the
    // check below sees a real change.
    engine::SendMessage(Network().sceneObject(), "AnswerConsentYes");
    EXPECT_FALSE(Network().ConsentFormShown());
    EXPECT_EQ(StoredAdConsent(), AdConsent::personalised);
    EXPECT_TRUE(Active("PauseMenu")) << "the pause menu is still there";
}

TEST_F(HudAdvertsTest, TheBackKeyClosesTheCardFirstAndThenThePanelBelow) {
    LoadReady(1);
    Hud().ShowPauseMenu();
    Run(0.3);
    AdManager::instance->ShowInterstitial(InterstitialParams{});
    ASSERT_TRUE(Network().Showing(AdFormat::interstitial));
    // Before the countdown is over the card takes the back key and stays, so the pause menu below
    // must not receive it.
    KeyEventHandler::instance()->FireCloseEvent();
    EXPECT_TRUE(Network().Showing(AdFormat::interstitial)) << "not before its countdown ran out";
    EXPECT_TRUE(Active("PauseMenu"));
    Run(Network().interstitialSeconds + 0.1);
    KeyEventHandler::instance()->FireCloseEvent();
    EXPECT_FALSE(Network().Showing(AdFormat::interstitial));
    EXPECT_TRUE(Active("PauseMenu"));
    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.5);
    EXPECT_FALSE(Active("PauseMenu")) << "the next back key is the pause menu's again";
}

}  // namespace
