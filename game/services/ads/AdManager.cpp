/*
 * Passes advert requests on to MediationAdsManager when MediationB is the mediation in use, and
 * drops them otherwise. OnStart makes this object the published facade and initialises the
 * wrapper.
 */
#include "game/services/ads/AdManager.h"

#include "game/services/ads/MediationAdsManager.h"

void AdManager::OnStart() {
    // A duplicate bootstrap's facade starts before its object is gone: it must not take over.
    if (instance && instance.get() != this) return;
    instance = this;
    Init();
}

void AdManager::Init() {
    if (mediationType == AdMediationType::MediationB) MediationAdsManager::InitIfNeeded(nullptr);
}

void AdManager::ShowInterstitial(InterstitialParams) {
    if (mediationType != AdMediationType::MediationB) return;
    if (MediationAdsManager* ads = MediationAdsManager::inst()) ads->ShowInterstitial();
}

void AdManager::ShowRewarded(RewardedParams params) {
    if (mediationType != AdMediationType::MediationB) return;
    MediationAdsManager* ads = MediationAdsManager::inst();
    if (!ads) return;
    ads->ShowRewarded([callback = std::move(params.callback)](int32_t value) {
        // The wrapper reports -1 both for a video closed early and for one that failed, so both
        // arrive as failed; 1 becomes complete.
        RewardedResult result = value == -1 ? RewardedResult::failed : RewardedResult::complete;
        if (callback) callback(result);
    });
}
