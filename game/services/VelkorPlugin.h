#pragma once
// The bootstrap object of the run: the first one made publishes the advert and analytics
// facades and lives across scene loads; any later one (every level scene carries one, so
// the game starts right on whichever scene opens first) destroys itself.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/NAnalytics.h"

class VelkorPlugin : public engine::Component {
public:
    static inline engine::Ref<VelkorPlugin> instance;
    engine::Ref<AdManager> adManager;
    engine::Ref<NAnalytics> analytics;

    void Initialize();

    void OnCreate() override;
    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("adManager", &VelkorPlugin::adManager).Add("analytics", &VelkorPlugin::analytics);
    }
};
