#pragma once
// The project's own ad mediation network: a consent form on first run, adverts that become
// ready a short while after loading, and full-screen advert cards drawn by the game with a
// countdown and a close button. A rewarded card closed after its countdown ran out reports
// completed, then closed; closed before, only closed. It can be told to have no fill or to fail to
// show, so that every failure path of the game can be reached. Its clock is real time.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/ads/AdConsent.h"
#include "game/services/ads/IAdMediationSdk.h"
#include "game/ui/BackKeyClaim.h"
#include "game/ui/ICloseEventHandler.h"

enum class AdFill : int32_t { fill = 0, noFill = 1, failToShow = 2 };

template <>
struct engine::EnumNames<AdFill> {
    static constexpr std::array<std::pair<std::string_view, AdFill>, 3> values{
        {{"fill", AdFill::fill}, {"noFill", AdFill::noFill}, {"failToShow", AdFill::failToShow}}};
};

// While a card or the form is up, the back key is its own: it closes a card that may be
// closed and leaves the panels underneath alone.
class LocalAdNetwork : public engine::Component,
                       public IAdMediationSdk,
                       public IMediationManager,
                       public ICloseEventHandler {
public:
    // The network of this run, made from the template "Services/LocalAdNetwork" on first use.
    static LocalAdNetwork* Get();

    engine::Ref<engine::SceneObject> consentPanel;
    engine::Ref<engine::SceneObject> advertPanel;
    engine::Ref<engine::Image> advertCard;
    engine::Ref<engine::Text> advertKindText, headlineText, countdownText;
    engine::Ref<engine::SceneObject> closeButton;
    std::vector<std::string> headlines;
    std::vector<engine::Color> cardColors;
    float readinessDelay = 2;
    float interstitialSeconds = 5;
    float rewardedSeconds = 15;
    float interstitialInterval = 60;  // pacing: the least time from one interstitial's end to the next
    // "noFill" or "failToShow" from the environment variable GAME_ADS_FILL when it is set.
    AdFill fill = AdFill::fill;

    // IAdMediationSdk
    int32_t UserConsentStatus() const override { return static_cast<int32_t>(StoredAdConsent()); }
    void PresentConsentRequest(std::function<void()> onComplete) override;
    IMediationManager* CreateManager() override;
    // IMediationManager
    bool IsReady(AdFormat format) const override;
    void Show(AdFormat format) override;

    void ReopenConsentForm() override;
    void AnswerConsentYes() { AnswerConsent(AdConsent::personalised); }
    void AnswerConsentNo() { AnswerConsent(AdConsent::nonPersonalised); }
    void CloseAd();
    void CloseEvent() override;

    bool ConsentFormShown() const override { return consentPanel && consentPanel->ActiveSelf(); }
    bool Showing(AdFormat format) const { return showing && *showing == format; }
    // One line for the debug overlay.
    std::string Describe() const;

    void OnCreate() override;
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("consentPanel", &LocalAdNetwork::consentPanel)
            .Add("advertPanel", &LocalAdNetwork::advertPanel)
            .Add("advertCard", &LocalAdNetwork::advertCard)
            .Add("advertKindText", &LocalAdNetwork::advertKindText)
            .Add("headlineText", &LocalAdNetwork::headlineText)
            .Add("countdownText", &LocalAdNetwork::countdownText)
            .Add("closeButton", &LocalAdNetwork::closeButton)
            .Add("headlines", &LocalAdNetwork::headlines)
            .Add("cardColors", &LocalAdNetwork::cardColors)
            .Add("readinessDelay", &LocalAdNetwork::readinessDelay)
            .Add("interstitialSeconds", &LocalAdNetwork::interstitialSeconds)
            .Add("rewardedSeconds", &LocalAdNetwork::rewardedSeconds)
            .Add("interstitialInterval", &LocalAdNetwork::interstitialInterval)
            .Add("fill", &LocalAdNetwork::fill);
        f.Message("AnswerConsentYes", &LocalAdNetwork::AnswerConsentYes)
            .Message("AnswerConsentNo", &LocalAdNetwork::AnswerConsentNo)
            .Message("CloseAd", &LocalAdNetwork::CloseAd);
    }

private:
    void AnswerConsent(AdConsent answer);
    void OpenCard(AdFormat format);
    void FinishCountdown();
    void Post(std::function<void()> event) { pendingEvents.push_back(std::move(event)); }
    // Takes the back key while a panel is up, and gives it back to the panel below after.
    void TakeBackKey();
    void ReturnBackKey();

    std::function<void()> consentDone;
    bool consentAsked = false;
    bool managerCreated = false;
    std::optional<AdFormat> showing;
    float remaining = 0;
    bool countdownOver = false;
    double readyAt[2] = {0, 0};
    double lastInterstitialEnd = -1;
    int cardsShown = 0;
    std::vector<std::function<void()>> pendingEvents;
    BackKeyClaim backKey;
};
