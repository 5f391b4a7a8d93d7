#include "game/services/RegisterServices.h"

#include "engine/core/Registry.h"
#include "game/services/VelkorPlugin.h"
#include "game/services/ads/LocalAdNetwork.h"

void RegisterServiceComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<VelkorPlugin>("VelkorPlugin");
    ComponentRegistry::Register<AdManager>("AdManager");
    ComponentRegistry::Register<NAnalytics>("NAnalytics");
    ComponentRegistry::Register<LocalAdNetwork>("LocalAdNetwork");
}
