/*
 * Fills in an HTTP request with the configured limits and starts it as a job.
 */
#include "game/services/data/WebRequest.h"

#include <cmath>

#include "engine/core/ParseNumber.h"
#include "engine/io/Settings.h"

namespace Velkor::Data {

namespace {

double TimeoutSeconds() {
    double seconds = 10;
    std::string text = engine::Settings::GetString("webRequestTimeoutSeconds");
    // Accepts values above 0 up to 120. NaN passes both comparisons, hence isfinite.
    if (!engine::ParseNumber(text, seconds) || !std::isfinite(seconds) || seconds <= 0 || seconds > 120) return 10;
    return seconds;
}

}  // namespace

std::shared_ptr<engine::HttpJob> StartWebRequest(const std::string& url, size_t maxBytes) {
    engine::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = TimeoutSeconds();
    // Connecting gets at most 5 s: a total of 10 gives 5, a total of 3 gives 3.
    request.connectTimeoutSeconds = std::min(request.timeoutSeconds, 5.0);
    request.maxResponseBytes = maxBytes;
    return engine::HttpJob::Start(std::move(request));
}

}  // namespace Velkor::Data
