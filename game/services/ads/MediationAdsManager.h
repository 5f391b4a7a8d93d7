#pragma once
// The game's wrapper around the ad mediation network: initialises it after the consent step,
// checks readiness, shows adverts and turns the rewarded events into one integer result
// (1 completed, -1 closed or failed) for the one pending request.
#include <cstdint>
#include <functional>

#include "game/core/Singleton.h"
#include "game/services/ads/IAdMediationSdk.h"

class MediationAdsManager : public Singleton<MediationAdsManager> {
public:
    IMediationManager* manager = nullptr;
    std::function<void(int32_t)> OnRewardedCallback;

    // The network the wrapper talks to: the project's local one unless a test put another.
    static inline IAdMediationSdk* sdkOverride = nullptr;
    static IAdMediationSdk* Sdk();
    // The consent form again (from the settings); the answer replaces the stored one.
    static void ChangeConsent();
    // Whether the network's consent form is on screen, first run or reopened from the settings.
    static bool ConsentFormUp();

    void Init() override;
    void InitManager();
    void ShowInterstitial();
    void ShowRewarded(std::function<void(int32_t)> callback);
    void OnRewardedAdCompleted();
    void Manager_OnRewardedAdClosed();
    void Manager_OnRewardedAdFailedToShow(const std::string& error);
    void Shutdown() override {}

    void OnDestroy() override;

    // "not initialised", "waiting for consent" or "initialised", for the debug overlay.
    const char* StateName() const;

private:
    void DeliverRewarded(int32_t result);
    bool waitingForConsent = false;
};
