/*
 * Simulates an advert network with panels of the game's own. A first consent answer releases the
 * stored callback, CreateManager starts the loading delays, and Show opens a card once IsReady
 * agrees. OnUpdate then runs the countdown and delivers queued failure events, while CloseAd ends
 * the card and reports a rewarded result. The optional showing marks the one card that may be up,
 * and the readiness checks, the back key and the countdown depend on it.
 */
#include "game/services/ads/LocalAdNetwork.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/SceneLoader.h"
#include "game/ui/KeyEventHandler.h"

namespace {

engine::Ref<LocalAdNetwork>& Current() {
    static engine::Ref<LocalAdNetwork> network;
    return network;
}

double Now() { return engine::Time::RealtimeSinceStartup(); }

int Index(AdFormat format) { return format == AdFormat::interstitial ? 0 : 1; }

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

LocalAdNetwork* LocalAdNetwork::Get() {
    engine::Ref<LocalAdNetwork>& network = Current();
    if (network) return network.get();
    engine::SceneObject* object = engine::SceneBuilder::Instantiate({"Services/LocalAdNetwork"});
    network = object ? object->GetComponent<LocalAdNetwork>() : nullptr;
    if (!network) {
        engine::Log::Error("The local advert network could not be made: no adverts this run");
        return nullptr;
    }
    engine::KeepAcrossScenes(object);
    return network.get();
}

void LocalAdNetwork::OnCreate() {
    // An unrecognised value is logged and leaves the fill field as it was.
    if (const char* env = std::getenv("GAME_ADS_FILL")) {
        std::string value = env;
        if (value == "noFill") fill = AdFill::noFill;
        else if (value == "failToShow") fill = AdFill::failToShow;
        else if (value != "fill") engine::Log::Warning("GAME_ADS_FILL '" + value + "' is not fill, noFill or failToShow");
    }
}

void LocalAdNetwork::PresentConsentRequest(std::function<void()> onComplete) {
    // The newest callback replaces an earlier one even when the form is not opened again, and
    // AnswerConsent runs just the one held here.
    consentDone = std::move(onComplete);
    if (consentAsked) return;  // at most once a run
    consentAsked = true;
    ReopenConsentForm();
}

void LocalAdNetwork::ReopenConsentForm() {
    SetActive(consentPanel, true);
    TakeBackKey();
}

void LocalAdNetwork::TakeBackKey() { backKey.Take(this); }

void LocalAdNetwork::ReturnBackKey() {
    // The form and a card can be up together, so closing one must not release the key while the
    // other needs it. Callers hide their panel or reset showing first, or this check would still
    // see it.
    if (ConsentFormShown() || showing) return;
    backKey.GiveBack(this);
}

// A rewarded card closes at any time and an interstitial after its countdown. Otherwise this
// object puts itself back as the current close handler, so it stays in line for the next press.
void LocalAdNetwork::CloseEvent() {
    if (showing && (*showing == AdFormat::rewarded || countdownOver)) CloseAd();
    else KeyEventHandler::instance()->currentCloseHandler = this;  // the form needs an answer, the card its countdown
}

void LocalAdNetwork::AnswerConsent(AdConsent answer) {
    // Stored before the callback runs, so code called from there already reads the new answer.
    StoreAdConsent(answer);
    engine::Log::Info(answer == AdConsent::personalised ? "Advert consent: personalised adverts"
                                                        : "Advert consent: non-personalised adverts");
    SetActive(consentPanel, false);
    ReturnBackKey();
    // Moved out and cleared before the call, so a request made inside the callback is not wiped
    // afterwards. A form reopened later finds nothing here and just replaces the answer.
    if (auto done = std::move(consentDone)) {
        consentDone = nullptr;
        done();
    }
}

IMediationManager* LocalAdNetwork::CreateManager() {
    // Repeat calls return the same object without restarting the loading delay.
    if (!managerCreated) {
        managerCreated = true;
        readyAt[0] = readyAt[1] = Now() + readinessDelay;
    }
    return this;
}

bool LocalAdNetwork::IsReady(AdFormat format) const {
    if (!managerCreated || fill == AdFill::noFill || showing) return false;
    double now = Now();
    if (now < readyAt[Index(format)]) return false;
    // Pacing applies to interstitials alone, and a negative end time means none has been closed
    // yet. With the default interval of 60, one closed at second 100 allows the next from second
    // 160.
    return format != AdFormat::interstitial || lastInterstitialEnd < 0 ||
           now >= lastInterstitialEnd + interstitialInterval;
}

void LocalAdNetwork::Show(AdFormat format) {
    if (!IsReady(format)) {
        // Queued for OnUpdate, so the failure reaches the caller after Show has returned. A
        // refused interstitial has no event to report.
        if (format == AdFormat::rewarded) Post([this] { if (onRewardedAdFailedToShow) onRewardedAdFailedToShow("not ready"); });
        return;
    }
    readyAt[Index(format)] = Now() + readinessDelay;  // the next one loads while this one shows
    if (fill == AdFill::failToShow) {
        engine::Log::Info("Local advert network: the advert failed to show");
        if (format == AdFormat::rewarded)
            Post([this] { if (onRewardedAdFailedToShow) onRewardedAdFailedToShow("the advert failed to show"); });
        return;
    }
    OpenCard(format);
}

void LocalAdNetwork::OpenCard(AdFormat format) {
    showing = format;
    countdownOver = false;
    remaining = format == AdFormat::interstitial ? interstitialSeconds : rewardedSeconds;
    // Read for each card, so a changed answer shows on the next one.
    bool personalised = StoredAdConsent() == AdConsent::personalised;
    if (advertKindText)
        advertKindText->text = std::string(format == AdFormat::rewarded ? "Rewarded video" : "Advert") + " - " +
                               (personalised ? "personalised" : "non-personalised");
    // Cycles through the list: with three headlines, cards 0 to 3 show entries 0, 1, 2, 0. Colours
    // wrap by their own count.
    if (headlineText && !headlines.empty()) headlineText->text = headlines[cardsShown % headlines.size()];
    if (advertCard && !cardColors.empty()) advertCard->color = cardColors[cardsShown % cardColors.size()];
    ++cardsShown;
    // An interstitial can be closed once its countdown is over; a video at any time, for no reward.
    SetActive(closeButton, format == AdFormat::rewarded);
    SetActive(advertPanel, true);
    TakeBackKey();
    // This call also runs queued events and takes off one frame's time; 15 less 0.02 still reads
    // 15 after rounding up.
    OnUpdate();  // the countdown reads right on the first frame
}

void LocalAdNetwork::OnUpdate() {
    // The list is taken out first because an event may post another, which would change the vector
    // during the loop.
    auto events = std::move(pendingEvents);
    pendingEvents.clear();
    for (auto& event : events) event();
    if (!showing || countdownOver) return;
    remaining -= engine::Time::UnscaledDeltaTime();
    if (remaining <= 0) {
        FinishCountdown();
        return;
    }
    if (countdownText) {
        // Rounded up, so 0.3 seconds left reads 1 and the text does not reach 0 while time
        // remains.
        std::string seconds = std::to_string(static_cast<int>(std::ceil(remaining)));
        countdownText->text = *showing == AdFormat::rewarded ? "Reward in " + seconds : seconds;
    }
}

// The card stays up after this; the reward is reported when the player closes it.
void LocalAdNetwork::FinishCountdown() {
    countdownOver = true;
    SetActive(closeButton, true);
    if (countdownText) countdownText->text = *showing == AdFormat::rewarded ? "Reward earned" : "";
}

void LocalAdNetwork::CloseAd() {
    if (!showing) return;
    AdFormat format = *showing;
    if (format == AdFormat::interstitial && !countdownOver) return;
    // Reset before the steps below: ReturnBackKey keeps the key while a card is showing, and a
    // callback asking for another advert would be refused by IsReady.
    showing.reset();
    SetActive(advertPanel, false);
    ReturnBackKey();
    // Loading counts again from the close. With a delay of 2, a card opened at 100 and closed at
    // 115 moves from ready at 102 to ready at 117.
    readyAt[Index(format)] = std::max(readyAt[Index(format)], Now() + readinessDelay);
    if (format == AdFormat::interstitial) {
        lastInterstitialEnd = Now();
        return;
    }
    // The reward comes with the close, so that what it starts (a roll, a spin) plays on a
    // screen the player sees; the closed event after it then finds nothing pending.
    if (countdownOver && onRewardedAdCompleted) onRewardedAdCompleted();
    if (onRewardedAdClosed) onRewardedAdClosed();
}

std::string LocalAdNetwork::Describe() const {
    // Indexed by the enum's value, so the order must follow AdConsent; the fills below follow
    // AdFill in the same way.
    const char* consent[] = {"not answered", "personalised", "non-personalised"};
    std::string state = showing ? (*showing == AdFormat::rewarded ? "showing a rewarded video" : "showing an interstitial")
                                : std::string("interstitial ") + (IsReady(AdFormat::interstitial) ? "ready" : "not ready") +
                                      ", rewarded " + (IsReady(AdFormat::rewarded) ? "ready" : "not ready");
    const char* fills[] = {"fill", "no fill", "fail to show"};
    return std::string("ads: consent ") + consent[static_cast<int>(StoredAdConsent())] + ", " + state + ", " +
           fills[static_cast<int>(fill)];
}
