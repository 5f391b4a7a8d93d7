/*
 * Builds the page's text afresh on each call from the advert wrapper, the network behind it and
 * the analytics collector, keeping nothing between calls. The advert network's line is left out
 * when there is no wrapper or its manager is something other than the local network.
 */
#include "game/services/ServicesDebugPage.h"

#include "game/services/ads/LocalAdNetwork.h"
#include "game/services/ads/MediationAdsManager.h"
#include "game/services/analytics/NAnalytics.h"

std::vector<std::string> ServicesDebugLines() {
    std::vector<std::string> lines;
    MediationAdsManager* ads = MediationAdsManager::m_Inst.get();
    std::string wrapper = ads ? ads->StateName() : "not initialised";
    if (ads && ads->OnRewardedCallback) wrapper += ", a rewarded request pending";
    lines.push_back("ads wrapper: " + wrapper);
    // The network is looked at, never made, from here.
    if (auto* network = ads ? dynamic_cast<LocalAdNetwork*>(ads->manager) : nullptr) lines.push_back(network->Describe());
    LocalAnalytics& analytics = NAnalytics::Sdk();
    std::string collector = analytics.Settings().collectorUrl.empty() ? "no collector" : analytics.Settings().collectorUrl;
    lines.push_back("analytics: " + std::to_string(analytics.Queue().Events().size()) + " events queued, " + collector + ", " +
                    (analytics.Sending() ? "sending" : analytics.LastSendResult()));
    lines.push_back("latest events:");
    // Walks backwards, so the last entry of Recent() is listed first.
    for (auto it = analytics.Recent().rbegin(); it != analytics.Recent().rend(); ++it) lines.push_back("  " + *it);
    return lines;
}
