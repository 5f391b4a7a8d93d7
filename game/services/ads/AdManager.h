#pragma once
// The one advert facade of the game: callers ask it for interstitials and rewarded videos
// with small request records; it forwards to the wrapper of the mediation in use.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/services/ads/AdTypes.h"

class AdManager : public engine::Component {
public:
    static inline engine::Ref<AdManager> instance;
    std::function<void(InterstitialParams)> ShowInterstitialFunction;  // not used by the logic
    std::function<void(RewardedParams)> ShowRewardedFunction;          // not used by the logic
    static inline AdMediationType mediationType = AdMediationType::MediationB;

    void Init();
    void ShowInterstitial(InterstitialParams params);
    void ShowRewarded(RewardedParams params);

    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>&) {}
};
