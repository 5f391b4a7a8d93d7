#pragma once
// What the advert wrapper needs of an ad mediation network: the consent step, then a manager
// that loads, shows and reports adverts.
#include <cstdint>
#include <functional>
#include <string>

enum class AdFormat { interstitial, rewarded };

class IMediationManager {
public:
    virtual ~IMediationManager() = default;
    virtual bool IsReady(AdFormat format) const = 0;
    virtual void Show(AdFormat format) = 0;

    // Rewarded events, delivered on the main thread.
    std::function<void()> onRewardedAdCompleted;
    std::function<void()> onRewardedAdClosed;
    std::function<void(const std::string& error)> onRewardedAdFailedToShow;
};

class IAdMediationSdk {
public:
    virtual ~IAdMediationSdk() = default;
    // 0 while the player has not answered the consent form.
    virtual int32_t UserConsentStatus() const = 0;
    // Shows the consent form; onComplete runs once the player answered.
    virtual void PresentConsentRequest(std::function<void()> onComplete) = 0;
    // Shows the consent form again; the new answer replaces the stored one.
    virtual void ReopenConsentForm() = 0;
    // Whether the consent form is on screen (it is drawn over everything else).
    virtual bool ConsentFormShown() const = 0;
    // The manager, made from the network's stored settings with every format enabled.
    virtual IMediationManager* CreateManager() = 0;
};
