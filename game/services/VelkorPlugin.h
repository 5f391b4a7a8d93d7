#pragma once
// The bootstrap object of the run: the first one made publishes the advert and analytics
// facades and lives across scene loads; any later one (every level scene carries one, so
// the game starts right on whichever scene opens first) destroys itself. It also publishes the
// data services and asks for the device's geolocation once.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/services/data/IPManager.h"
#include "game/services/data/JSONManager.h"
#include "game/services/data/VUtils.h"

class VelkorPlugin : public engine::Component {
public:
    static inline engine::Ref<VelkorPlugin> instance;
    engine::Ref<AdManager> adManager;
    engine::Ref<NAnalytics> analytics;
    engine::Ref<Velkor::Data::IPManager> ipManager;
    engine::Ref<Velkor::Data::JSONManager> jsonManager;
    engine::Ref<Velkor::Common::VUtils> vUtils;

    void Initialize();

    void OnCreate() override;
    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("adManager", &VelkorPlugin::adManager)
            .Add("analytics", &VelkorPlugin::analytics)
            .Add("ipManager", &VelkorPlugin::ipManager)
            .Add("jsonManager", &VelkorPlugin::jsonManager)
            .Add("vUtils", &VelkorPlugin::vUtils);
    }
};
