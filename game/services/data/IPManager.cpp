/*
 * Asks the geolocation service about one address and hands the answer to the request's callback.
 * GetGeoLocation starts a routine that sends the web request, waits for it and passes a good body
 * to ReadAnswer.
 */
#include "game/services/data/IPManager.h"

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "game/services/data/WebRequest.h"

namespace Velkor::Data {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so it ends even when the replacement contains
    // the searched text.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string IPManager::IP_API_SERVER() { return engine::Settings::GetString("ipApiServerURL") + "/json"; }

std::string IPManager::RequestAddress(const GeoLocationRequest& request) {
    return request.useOwnIp ? IP_API_SERVER() : IP_API_SERVER() + "/" + request.ip;
}

void IPManager::GetGeoLocation(GeoLocationRequest request) {
    engine::StartRoutine(this, GetGeoLocationInfo(std::move(request)));
}

std::optional<GeoLocationInfo> IPManager::ReadAnswer(std::string text) {
    if (text.find("\"status\": \"fail\"") != std::string::npos) {
        engine::Log::Info("IP-API error");
        return std::nullopt;
    }
    // The service names this field "as", while the record's key is "asName"; the rename must come
    // before FromJson, which looks keys up by name.
    ReplaceAll(text, "\"as\"", "\"asName\"");
    std::optional<GeoLocationInfo> info = GeoLocationInfo::FromJson(text);
    if (!info) {
        engine::Log::Warning("IPManager answer is not a JSON object");
        return std::nullopt;
    }
    engine::Log::Info("IPManager loaded data [" + info->query + "]");
    return info;
}

engine::Routine IPManager::GetGeoLocationInfo(GeoLocationRequest request) {
    auto job = StartWebRequest(RequestAddress(request));
    // The lambda holds its own share of the job, so the job lives as long as the wait.
    engine::WaitUntil finished{[job] { return job->Done(); }};
    co_await finished;
    std::optional<GeoLocationInfo> result;
    if (!job->Response().Ok()) engine::Log::Info("IPManager data load error");
    else result = ReadAnswer(job->Response().body);
    // A set callback runs once for every finished request; a failed download and an unusable
    // answer both arrive as an empty result.
    if (request.callback) request.callback(result);
}

}  // namespace Velkor::Data
