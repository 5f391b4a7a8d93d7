/*
 * Connects the game's advert calls to whichever network Sdk() returns. Init goes straight to
 * InitManager when consent is already stored, or waits for the form's callback. From then on the
 * manager's three rewarded events all end in DeliverRewarded, which answers the pending request
 * once.
 */
#include "game/services/ads/MediationAdsManager.h"

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "game/services/ads/LocalAdNetwork.h"

// Without an override this may create the local network, so even asking whether the form is up can
// bring it into being.
IAdMediationSdk* MediationAdsManager::Sdk() { return sdkOverride ? sdkOverride : LocalAdNetwork::Get(); }

void MediationAdsManager::ChangeConsent() {
    if (IAdMediationSdk* sdk = Sdk()) sdk->ReopenConsentForm();
}

bool MediationAdsManager::ConsentFormUp() {
    IAdMediationSdk* sdk = Sdk();
    return sdk && sdk->ConsentFormShown();
}

void MediationAdsManager::Init() {
    IAdMediationSdk* sdk = Sdk();
    if (!sdk) return;
    if (sdk->UserConsentStatus() != 0) {
        InitManager();
        return;
    }
    waitingForConsent = true;
    // The form can outlast this object, so the callback holds a Ref and checks it instead of using
    // a bare this.
    engine::Ref<MediationAdsManager> self(this);
    sdk->PresentConsentRequest([self] {
        if (!self) return;
        engine::Log::Info("ConsentReceived: Now Init MediationAds");
        self->waitingForConsent = false;
        self->InitManager();
    });
}

void MediationAdsManager::InitManager() {
    engine::Log::Info("[MediationAdsManager] Init manager");
    IAdMediationSdk* sdk = Sdk();
    manager = sdk ? sdk->CreateManager() : nullptr;
    if (!manager) return;
    // The local network delivers its events from its own frame update, on the main thread.
    manager->onRewardedAdCompleted = [this] { OnRewardedAdCompleted(); };
    manager->onRewardedAdClosed = [this] { Manager_OnRewardedAdClosed(); };
    manager->onRewardedAdFailedToShow = [this](const std::string& error) { Manager_OnRewardedAdFailedToShow(error); };
}

void MediationAdsManager::OnDestroy() {
    // The handlers capture a bare this, and the manager is not owned here and may live on, so they
    // are removed before this object goes.
    if (manager) {
        manager->onRewardedAdCompleted = nullptr;
        manager->onRewardedAdClosed = nullptr;
        manager->onRewardedAdFailedToShow = nullptr;
    }
    Singleton<MediationAdsManager>::OnDestroy();
}

void MediationAdsManager::ShowInterstitial() {
    // The NoAds preference stops interstitials; rewarded videos are not checked against it.
    if (engine::Preferences::GetInt("NoAds", 0) == 1) return;
    if (manager && manager->IsReady(AdFormat::interstitial)) manager->Show(AdFormat::interstitial);
    else engine::Log::Info("Interstitial Ad is not ready");
}

void MediationAdsManager::ShowRewarded(std::function<void(int32_t)> callback) {
    // There is one slot, so a new request replaces one still pending, whose callback then does not
    // run.
    OnRewardedCallback = std::move(callback);
    if (manager && manager->IsReady(AdFormat::rewarded)) manager->Show(AdFormat::rewarded);
    else engine::Log::Info("Reawrded Ad is not ready");
}

void MediationAdsManager::DeliverRewarded(int32_t result) {
    if (!OnRewardedCallback) return;
    // Emptied before the call, so the callback can make a new rewarded request without having it
    // erased. It also settles the order of events: completed delivers 1, and the closed event that
    // follows finds nothing to answer.
    auto callback = std::move(OnRewardedCallback);
    OnRewardedCallback = nullptr;
    callback(result);
}

void MediationAdsManager::OnRewardedAdCompleted() { DeliverRewarded(1); }

void MediationAdsManager::Manager_OnRewardedAdClosed() { DeliverRewarded(-1); }

void MediationAdsManager::Manager_OnRewardedAdFailedToShow(const std::string& error) {
    engine::Log::Info("Rewarded advert failed to show: " + error);
    DeliverRewarded(-1);
}

const char* MediationAdsManager::StateName() const {
    if (manager) return "initialised";
    return waitingForConsent ? "waiting for consent" : "not initialised";
}
