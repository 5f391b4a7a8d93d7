/*
 * Turns game events into JSON, queues them and posts them in batches as Pump is called. The Add
 * methods meet in Record, which touches only the queue and the debug list and never the network.
 * Pump has two states: with a job it waits and lets Finish settle the answer; without one it
 * checks address, backlog, retry time and consent before starting a request. batchLastSeq links
 * the two, since it tells Finish which events the answer covers.
 */
#include "game/services/analytics/LocalAnalytics.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/Http.h"

namespace {

constexpr size_t recentCount = 12;

const char* FlowName(ResourceFlowType flow) { return flow == ResourceFlowType::source ? "source" : "sink"; }

const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::start: return "start";
        case ProgressionStatus::complete: return "complete";
        case ProgressionStatus::fail: return "fail";
    }
    return "complete";
}

}  // namespace

std::string LocalAnalytics::CollectorUrlFromSettings() {
    std::string url;
    // A set variable wins even when it is empty, which turns sending off whatever settings.json
    // says.
    if (const char* env = std::getenv("GAME_ANALYTICS_URL")) {
        url = env;
    } else if (auto text = engine::Resources::ReadText(engine::Resources::ContentDir() / "settings.json")) {
        // With exceptions off, broken JSON comes back as a discarded value, which fails is_object
        // and ends in the warning below.
        nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
        if (settings.is_object() && settings.value("analyticsCollectorUrl", nlohmann::json()).is_string())
            url = settings["analyticsCollectorUrl"].get<std::string>();
        else if (!settings.is_object())
            engine::Log::Warning("content/settings.json is not a JSON object: no analytics collector");
    }
    if (!url.empty() && !engine::IsHttpUrl(url)) {
        engine::Log::Warning("Analytics collector '" + url + "' is not an http or https address: nothing is sent");
        url.clear();
    }
    return url;
}

// The parameter is already moved from when the queue is built, so this->config names the member;
// config must stay declared before queue.
LocalAnalytics::LocalAnalytics(Config config)
    : config(std::move(config)), queue(this->config.queueFile, this->config.maxQueueBytes) {}

LocalAnalytics::~LocalAnalytics() = default;  // a batch in flight is cancelled by its job

void LocalAnalytics::Initialize() {
    if (initialized) return;
    initialized = true;
    engine::Log::Info(std::string("Analytics: ") + std::to_string(queue.Events().size()) + " events queued, " +
                      (config.collectorUrl.empty() ? "no collector set" : "collector " + config.collectorUrl));
}

void LocalAnalytics::AddResourceEvent(ResourceFlowType flow, const std::string& currency, float amount,
                                      const std::string& itemType, const std::string& itemId) {
    Record({{"kind", "resource"}, {"flow", FlowName(flow)}, {"currency", currency}, {"amount", amount},
            {"itemType", itemType}, {"itemId", itemId}});
}

void LocalAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                         const std::string& progression02, int score) {
    Record({{"kind", "progression"}, {"status", StatusName(status)}, {"progression01", progression01},
            {"progression02", progression02}, {"score", score}});
}

void LocalAnalytics::Record(nlohmann::json event) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    event["time"] = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    // The text is taken before the move below, which gives the event away to the queue.
    std::string shown = event.dump();
    queue.Append(std::move(event));
    recent.push_back(shown);
    if (recent.size() > recentCount) recent.pop_front();
}

void LocalAnalytics::Pump(double now) {
    if (job) {
        // A finished batch uses up this call, so the next one starts on a later call at the
        // earliest.
        if (job->Done()) Finish(now);
        return;
    }
    if (config.collectorUrl.empty() || queue.Events().empty() || now < nextAttempt) return;
    if (!config.mayUpload || !config.mayUpload()) return;
    engine::HttpRequest request;
    request.url = config.collectorUrl;
    request.method = "POST";
    // Batch also sets batchLastSeq; events recorded while the request runs get higher numbers and
    // so survive RemoveThrough.
    request.body = queue.Batch(config.batchSize, batchLastSeq);
    request.headers = {"Content-Type: application/json", "Expect:"};  // no 100-continue round trip
    request.timeoutSeconds = config.timeoutSeconds;
    request.connectTimeoutSeconds = std::min(config.timeoutSeconds, 5.0);
    request.maxResponseBytes = 64 * 1024;
    job = engine::HttpJob::Start(std::move(request));
}

void LocalAnalytics::Finish(double now) {
    engine::HttpResponse response = job->Response();
    job.reset();
    if (response.Ok()) {
        size_t before = queue.Events().size();
        queue.RemoveThrough(batchLastSeq);
        retryDelay = 0;
        // No wait after a success, so a backlog goes out batch after batch.
        nextAttempt = now;
        lastSendResult = "sent " + std::to_string(before - queue.Events().size()) + " events";
        engine::Log::Info("Analytics: " + lastSendResult);
        return;
    }
    // With the default settings the waits are 5, 10, 20, 40, 80, 160 and then 300 seconds, as 320
    // is cut to the maximum. A success sets the delay back to 0, so the next failure starts at 5
    // again.
    retryDelay = retryDelay == 0 ? config.firstRetrySeconds : std::min(retryDelay * 2, config.maxRetrySeconds);
    nextAttempt = now + retryDelay;
    lastSendResult = response.error.empty() ? "collector answered " + std::to_string(response.status) : response.error;
    engine::Log::Warning("Analytics: sending failed (" + lastSendResult + "), " +
                         std::to_string(queue.Events().size()) + " events kept");
}
