/*
 * Forwards coin and tutorial events to one service shared by the whole process. The event methods
 * reach it through Sdk, which builds it on first use, so an event may come before InternalStart;
 * OnUpdate pumps it so that queued batches get sent.
 */
#include "game/services/analytics/NAnalytics.h"

#include "engine/core/Time.h"
#include "game/services/ads/AdConsent.h"

std::unique_ptr<LocalAnalytics>& NAnalytics::Holder() {
    static std::unique_ptr<LocalAnalytics> sdk;
    return sdk;
}

LocalAnalytics& NAnalytics::Sdk() {
    std::unique_ptr<LocalAnalytics>& sdk = Holder();
    // The data folder and the settings are read only here, so both must be in place before the
    // first call.
    if (!sdk) {
        LocalAnalytics::Config config;
        if (!dataFolder.empty()) config.queueFile = dataFolder / "analytics_queue.jsonl";
        config.collectorUrl = LocalAnalytics::CollectorUrlFromSettings();
        // Usage data leaves the machine only with the player's yes on the consent form.
        config.mayUpload = [] { return StoredAdConsent() == AdConsent::personalised; };
        sdk = std::make_unique<LocalAnalytics>(std::move(config));
    }
    return *sdk;
}

// Destroys the service held before, so a reference from Sdk must not be kept across this call.
// After installing null, the next Sdk call builds a new one.
void NAnalytics::InstallSdk(std::unique_ptr<LocalAnalytics> sdk) { Holder() = std::move(sdk); }

void NAnalytics::InternalStart() {
    Sdk().Initialize();
    Sdk().SetEnabledManualSessionHandling(true);
}

void NAnalytics::OnCoinsEarn(int32_t change, const std::string& itemID) {
    Sdk().AddResourceEvent(ResourceFlowType::source, "money", static_cast<float>(change),
                           MoneySpendTypeName(MoneySpendType::Earn), itemID);
}

void NAnalytics::OnCoinsSpend(int32_t price, MoneySpendType moneySpend, const std::string& itemID) {
    Sdk().AddResourceEvent(ResourceFlowType::sink, "money", static_cast<float>(price), MoneySpendTypeName(moneySpend),
                           itemID);
}

void NAnalytics::TutorialProgression(int32_t state) {
    Sdk().AddProgressionEvent(ProgressionStatus::complete, "tutorial", "simple", state);
}

void NAnalytics::OnUpdate() { Sdk().Pump(engine::Time::RealtimeSinceStartup()); }
