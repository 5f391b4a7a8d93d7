/*
 * Binds component types to the string names ComponentRegistry holds them under, in one call with
 * no conditions. The names are separate literals, so renaming a class leaves its registered name
 * as it was.
 */
#include "game/services/RegisterServices.h"

#include "engine/core/Registry.h"
#include "game/services/VelkorPlugin.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/services/crosspromo/CrossPromoCanvas.h"
#include "game/services/crosspromo/CrossPromoManager.h"
#include "game/services/crosspromo/CrossPromoTargets.h"

void RegisterServiceComponents() {
    using engine::ComponentRegistry;
    // VelkorPlugin.h brings in the headers of the advert, analytics and data components registered
    // below.
    ComponentRegistry::Register<VelkorPlugin>("VelkorPlugin");
    ComponentRegistry::Register<AdManager>("AdManager");
    ComponentRegistry::Register<NAnalytics>("NAnalytics");
    ComponentRegistry::Register<LocalAdNetwork>("LocalAdNetwork");
    // The namespace is left out of the registered name, so names must differ even between
    // namespaces.
    ComponentRegistry::Register<Velkor::Data::IPManager>("IPManager");
    ComponentRegistry::Register<Velkor::Data::JSONManager>("JSONManager");
    ComponentRegistry::Register<Velkor::Common::VUtils>("VUtils");
    using namespace Mossgrain::CrossPromo;
    ComponentRegistry::Register<CrossPromoManager>("CrossPromoManager");
    ComponentRegistry::Register<CrossPromoCanvas>("CrossPromoCanvas");
    ComponentRegistry::Register<CrossPromoInterstitialTarget>("CrossPromoInterstitialTarget");
    ComponentRegistry::Register<CrossPromoVideoTarget>("CrossPromoVideoTarget");
}
