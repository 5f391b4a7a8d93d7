// The advert service: consent before anything, interstitials and their pacing, rewarded
// videos and their one result, the "NoAds" key, failures, and the one bootstrap object.
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "game/core/GameController.h"
#include "game/services/ads/AdConsent.h"
#include "game/services/ads/AdManager.h"

using engine::Preferences;

namespace {

// Drives the adverts the way the game does, with requests through AdManager::instance, and checks
// the outcome on the local network's panel, texts and close button, in the log and in the list of
// rewarded results. A scene has to be loaded before Network() is used, and adverts become ready
// only after the consent answer and the readiness delay, which ReadyMenu goes through in that
// order. Run lets the time pass that countdowns and pacing depend on. Tests change the network's
// public fields, such as its fill or its delays, to bring about a case.
class AdsTest : public ServicesFixture {
protected:
    // The main menu with the consent form answered and the adverts loaded.
    void ReadyMenu() {
        Load("main_menu");
        AnswerConsent(true);
        // The extra 0.1 s carries the wait clearly past the delay instead of ending right on it.
        Run(Network().readinessDelay + 0.1);
    }
    void ShowRewarded() {
        RewardedParams params;
        // Results are appended, not overwritten, so a second delivery for one request would be
        // noticed.
        params.callback = [this](RewardedResult result) { results.push_back(result); };
        AdManager::instance->ShowRewarded(std::move(params));
    }
    void ShowInterstitial() { AdManager::instance->ShowInterstitial(InterstitialParams{}); }
    // Both formats use this one panel; Showing(format) tells which of them is up.
    bool CardShown() { return Network().advertPanel->ActiveSelf(); }

    std::vector<RewardedResult> results;
};

TEST_F(AdsTest, NothingIsShownBeforeTheConsentAnswerAndTheAnswerSurvivesARestart) {
    engine::LogCapture log;
    Load("main_menu");
    ASSERT_TRUE(Network().ConsentFormShown()) << "first run: the form comes first";
    EXPECT_STREQ(Wrapper().StateName(), "waiting for consent");
    // Time alone must not make adverts ready while the form is unanswered.
    Run(5);
    ShowInterstitial();
    ShowRewarded();
    Run(1);
    EXPECT_FALSE(CardShown());
    // A request made before anything is ready is only logged; its callback gets no failed result.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(log.Contains("Interstitial Ad is not ready"));
    EXPECT_TRUE(log.Contains("Reawrded Ad is not ready"));

    // A no still starts the adverts, only in their non-personalised form.
    AnswerConsent(false);
    EXPECT_FALSE(Network().ConsentFormShown());
    EXPECT_TRUE(log.Contains("ConsentReceived: Now Init MediationAds"));
    EXPECT_TRUE(log.Contains("[MediationAdsManager] Init manager"));
    EXPECT_EQ(StoredAdConsent(), AdConsent::nonPersonalised);
    // Loading starts with the answer, so the 5 s spent waiting before it do not count.
    Run(Network().readinessDelay + 0.1);
    ShowRewarded();
    EXPECT_TRUE(CardShown());
    EXPECT_EQ(Network().advertKindText->text, "Rewarded video - non-personalised");

    StartRun();
    // Emptied so that the last check sees only messages of the second run, which must not go
    // through the consent step again.
    log.Clear();
    Load("main_menu");
    EXPECT_FALSE(Network().ConsentFormShown()) << "the stored answer is used";
    EXPECT_STREQ(Wrapper().StateName(), "initialised");
    EXPECT_FALSE(log.Contains("ConsentReceived: Now Init MediationAds"));
}

TEST_F(AdsTest, TheSettingsCanChangeTheAnswer) {
    ReadyMenu();
    Network().ReopenConsentForm();
    EXPECT_TRUE(Network().ConsentFormShown());
    AnswerConsent(false);
    EXPECT_EQ(StoredAdConsent(), AdConsent::nonPersonalised);
    // No wait is needed after the new answer: the advert that was already loaded is shown under
    // the new consent.
    ShowRewarded();
    EXPECT_EQ(Network().advertKindText->text, "Rewarded video - non-personalised");
}

// One value of the "NoAds" key and whether an interstitial may still appear with it.
struct NoAdsCase {
    const char* name;
    int noAds;
    bool interstitialShown;
    friend void PrintTo(const NoAdsCase& c, std::ostream* out) { *out << c.name << " (NoAds " << c.noAds << ")"; }
};

class NoAdsTest : public AdsTest, public ::testing::WithParamInterface<NoAdsCase> {};

TEST_P(NoAdsTest, SuppressesInterstitialsOnly) {
    // Set before the menu loads, so the key is already in place when the adverts start.
    Preferences::SetInt("NoAds", GetParam().noAds);
    ReadyMenu();
    ShowInterstitial();
    EXPECT_EQ(Network().Showing(AdFormat::interstitial), GetParam().interstitialShown);
    // Only the case with adverts on gets here with a card up. It has to be closed before the
    // rewarded request, and closing works only once the countdown has run out.
    if (CardShown()) {
        Run(Network().interstitialSeconds + 0.1);
        Network().CloseAd();
    }
    ShowRewarded();
    EXPECT_TRUE(Network().Showing(AdFormat::rewarded));
}

INSTANTIATE_TEST_SUITE_P(Keys, NoAdsTest,
                         ::testing::Values(NoAdsCase{"adsOn", 0, true}, NoAdsCase{"adsBought", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ACompletedVideoDeliversExactlyOneCompleteWhenClosed) {
    ReadyMenu();
    ShowRewarded();
    // Stops one second short of the end, so the text reads "Reward in 1"; the next 1.1 s carry it
    // past zero.
    Run(Network().rewardedSeconds - 1);
    EXPECT_TRUE(results.empty()) << "no reward before the countdown ran out";
    EXPECT_EQ(Network().countdownText->text, "Reward in 1");
    Run(1.1);
    EXPECT_EQ(Network().countdownText->text, "Reward earned");
    EXPECT_TRUE(results.empty()) << "what the reward starts must play on a visible screen, after the close";
    Network().CloseAd();
    EXPECT_FALSE(CardShown());
    ASSERT_EQ(results, std::vector<RewardedResult>{RewardedResult::complete});
    // Half a second more would reveal a second delivery after the close.
    Run(0.5);
    EXPECT_EQ(results, std::vector<RewardedResult>{RewardedResult::complete});
}

// How the network answers the request, whether the player leaves early, and the full list of
// results expected; an empty list means the callback is never called.
struct FailureCase {
    const char* name;
    AdFill fill;
    bool closeEarly;
    std::vector<RewardedResult> expected;
};

// ctest lists the case by its name instead of a byte dump.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class RewardedFailureTest : public AdsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RewardedFailureTest, DeliversFailedOrNothing) {
    ReadyMenu();
    // Changed after the adverts became ready, so it decides what happens at the show and not
    // whether a show is possible.
    Network().fill = GetParam().fill;
    ShowRewarded();
    Run(1);
    if (GetParam().closeEarly) Network().CloseAd();
    // Runs past the full length of the video, so a late or repeated result would still be caught.
    Run(Network().rewardedSeconds + 1);
    EXPECT_EQ(results, GetParam().expected);
    EXPECT_FALSE(CardShown());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedFailureTest,
    ::testing::Values(FailureCase{"closedEarly", AdFill::fill, true, {RewardedResult::failed}},
                      FailureCase{"failsToShow", AdFill::failToShow, false, {RewardedResult::failed}},
                      FailureCase{"noFill", AdFill::noFill, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, OfTwoRewardedRequestsOnlyTheSecondCanReceiveAResult) {
    ReadyMenu();
    Network().fill = AdFill::noFill;  // the first request stays pending
    std::vector<int> firstResults;
    RewardedParams first;
    first.callback = [&](RewardedResult) { firstResults.push_back(1); };
    AdManager::instance->ShowRewarded(std::move(first));
    Network().fill = AdFill::fill;
    // The new request takes the place of the pending one, and the first callback is dropped
    // without a result.
    ShowRewarded();
    Run(Network().rewardedSeconds + 0.5);
    Network().CloseAd();
    Run(0.5);
    EXPECT_TRUE(firstResults.empty());
    EXPECT_EQ(results, std::vector<RewardedResult>{RewardedResult::complete});
}

TEST_F(AdsTest, AnInterstitialClosesAfterItsCountdownAndTheNextWaitsForThePacing) {
    ReadyMenu();
    ShowInterstitial();
    ASSERT_TRUE(Network().Showing(AdFormat::interstitial));
    EXPECT_EQ(Network().countdownText->text, "5");
    EXPECT_FALSE(Network().closeButton->ActiveSelf());
    // An interstitial ignores a close during its countdown, unlike a rewarded video, which can be
    // left early.
    Network().CloseAd();
    EXPECT_TRUE(CardShown()) << "no closing before the countdown ran out";
    Run(Network().interstitialSeconds + 0.1);
    EXPECT_TRUE(Network().closeButton->ActiveSelf());
    Network().CloseAd();
    EXPECT_FALSE(CardShown());

    engine::LogCapture log;
    // The pacing counts from the close. Counted from the show, the 5 s countdown would already
    // have covered the missing second and the card would appear.
    Run(Network().interstitialInterval - 1);
    ShowInterstitial();
    EXPECT_FALSE(CardShown());
    EXPECT_TRUE(log.Contains("Interstitial Ad is not ready"));
    Run(1.1);
    ShowInterstitial();
    EXPECT_TRUE(CardShown());
}

TEST_F(AdsTest, ASecondBootstrapObjectDestroysItselfAndTheFirstKeepsRunning) {
    ReadyMenu();
    // Kept as plain pointers to compare identity after the level has loaded.
    VelkorPlugin* first = VelkorPlugin::instance.get();
    AdManager* facade = AdManager::instance.get();
    ASSERT_NE(first, nullptr);
    Load("ParkourLevel_0");
    // Long enough for the level's own request, which comes 0.1 s after its start.
    Run(0.5);
    EXPECT_EQ(VelkorPlugin::instance.get(), first);
    EXPECT_EQ(AdManager::instance.get(), facade);
    EXPECT_EQ(engine->FindObjectsOfType<VelkorPlugin>(true).size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<LocalAdNetwork>(true).size(), 1u);
    EXPECT_EQ(NAnalytics::inst.get(), first->analytics.get());
    EXPECT_TRUE(Network().Showing(AdFormat::interstitial)) << "the level asked the first bootstrap's facade";
}

TEST_F(AdsTest, TheLevelAsksForAnInterstitialAtItsStartAndAtEveryRestart) {
    Load("main_menu");
    // Both waits are removed before the answer, so only the level's own delay decides when the
    // card appears.
    Network().readinessDelay = 0;
    Network().interstitialInterval = 0;
    AnswerConsent(true);
    Load("ParkourLevel_0");
    EXPECT_FALSE(CardShown());
    Run(0.12);
    ASSERT_TRUE(Network().Showing(AdFormat::interstitial)) << "0.1 s of real time after the start";
    // The card must be gone before the restart, or the last check would see the old one.
    Run(Network().interstitialSeconds + 0.1);
    Network().CloseAd();

    GameController::instance->RestartLevel();  // a reset in place (the level's budget is 3)
    Run(0.12);
    EXPECT_TRUE(Network().Showing(AdFormat::interstitial));
}

}  // namespace
