#pragma once
// The game's own analytics service: every event goes into the local queue file; when a
// collector address is set and the player agreed, batches are posted to it off the main
// thread. A failed batch stays queued and is tried again later, less and less often.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/services/analytics/AnalyticsQueue.h"
#include "game/services/analytics/IAnalyticsSdk.h"

namespace engine {
class HttpJob;
}

class LocalAnalytics : public IAnalyticsSdk {
public:
    struct Config {
        std::filesystem::path queueFile;
        std::string collectorUrl;  // empty: nothing leaves the machine
        size_t maxQueueBytes = 512 * 1024;
        size_t batchSize = 50;
        double timeoutSeconds = 10;
        double firstRetrySeconds = 5;
        double maxRetrySeconds = 300;
        std::function<bool()> mayUpload;  // the player's consent; absent means no
    };
    // The collector address of content/settings.json ("analyticsCollectorUrl"), unless the
    // environment variable GAME_ANALYTICS_URL sets one; a non-http address is refused.
    static std::string CollectorUrlFromSettings();

    explicit LocalAnalytics(Config config);
    ~LocalAnalytics() override;

    void Initialize() override;
    void SetEnabledManualSessionHandling(bool enabled) override { manualSessions = enabled; }
    void AddResourceEvent(ResourceFlowType flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId) override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             const std::string& progression02, int score) override;

    // Once a frame on the main thread, with the real time: collects a finished batch, starts the next.
    void Pump(double now);

    const AnalyticsQueue& Queue() const { return queue; }
    // The latest events, newest last, for the debug overlay.
    const std::deque<std::string>& Recent() const { return recent; }
    bool Sending() const { return job != nullptr; }
    const std::string& LastSendResult() const { return lastSendResult; }
    const Config& Settings() const { return config; }

private:
    void Record(nlohmann::json event);
    void Finish(double now);

    Config config;
    AnalyticsQueue queue;
    std::deque<std::string> recent;
    std::shared_ptr<engine::HttpJob> job;
    int64_t batchLastSeq = 0;
    double nextAttempt = 0;
    double retryDelay = 0;
    std::string lastSendResult = "nothing sent";
    bool initialized = false;
    bool manualSessions = false;
};
