/*
 * Fetches a small text over the web when the component starts, cuts three tagged values out of it
 * and applies them together. Control runs from LoadReleaseDate through the coroutine
 * loadReleaseDate to ParseReleaseDate, which leaves the reading to static helpers, then starts the
 * canvas's wait routine and stores the rate and label. The helpers report bad input as an empty
 * optional, so a failure in any of them ends as one false result, upon which the coroutine tells
 * the canvas.
 */
#include "game/menu/WWWLoader.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/ParseNumber.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "game/menu/MainMenuCanvas.h"
#include "game/services/data/WebRequest.h"

using engine::Preferences;

std::string WWWLoader::websiteURL() { return engine::Settings::GetString("websiteURL"); }
std::string WWWLoader::fileURL() { return engine::Settings::GetString("updateInfoURL"); }

void WWWLoader::OnStart() { LoadReleaseDate(); }

void WWWLoader::LoadReleaseDate() {
    if (isLoadingReleaseDate) {
        engine::Log::Info("Loading release date twice at the same time!");
        return;
    }
    // No address set (a build without online data): there is no countdown, and nothing failed.
    if (fileURL().empty()) {
        engine::Log::Info("No update-info address is set: the menu shows no countdown");
        return;
    }
    engine::StartRoutine(this, loadReleaseDate());
}

engine::Routine WWWLoader::loadReleaseDate() {
    isLoadingReleaseDate = true;
    auto job = Velkor::Data::StartWebRequest(fileURL());
    engine::WaitUntil finished{[job] { return job->Done(); }};
    co_await finished;
    // The body is parsed only after an Ok response. When this yields true, the values have already
    // been applied.
    bool loaded = job->Response().Ok() && ParseReleaseDate(job->Response().body);
    if (!loaded && mainMenuCanvas) mainMenuCanvas->FailedToLoadReleaseDate();
    // A failed load reaches this reset too, so LoadReleaseDate can be called again afterwards.
    isLoadingReleaseDate = false;
}

// In "[AdvertRate]3[/AdvertRate]" the start tag has 12 characters, so start moves from 0 to 12,
// end is 13 and the result is "3". Two adjacent tags give an empty string, which is not the same
// as none.
std::optional<std::string> WWWLoader::ParseString(const std::string& data, const std::string& startTag,
                                                  const std::string& endTag) {
    size_t start = data.find(startTag);
    if (start == std::string::npos) return std::nullopt;
    start += startTag.size();
    size_t end = data.find(endTag, start);
    if (end == std::string::npos) return std::nullopt;
    return data.substr(start, end - start);
}

namespace {

// The casts are needed because isspace is undefined for negative char values. Text of blanks alone
// makes first meet last and gives an empty string.
std::string Trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// The local time of those fields; none when a field is out of its range. The clock counts
// nanoseconds in 64 bits, so it ends in 2262.
std::optional<WWWLoader::Clock::time_point> LocalTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1970 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies at that date.
    fields.tm_isdst = -1;
    std::tm asked = fields;
    std::time_t time = std::mktime(&fields);
    // mktime normalises its argument in place: 31 April (month 3, day 31) comes back as 1 May
    // (month 4, day 1). Comparing with the copy exposes such days that do not exist.
    if (time == -1 || fields.tm_mday != asked.tm_mday || fields.tm_mon != asked.tm_mon) return std::nullopt;  // 31 April
    return WWWLoader::Clock::from_time_t(time);
}

}  // namespace

std::optional<int32_t> WWWLoader::ParseInt(const std::string& text) {
    std::string number = Trimmed(text);
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    int32_t value = 0;
    // A lone "+" is empty by now and is refused here.
    if (number.empty() || !engine::ParseNumber(number, value)) return std::nullopt;
    return value;
}

std::optional<WWWLoader::Clock::time_point> WWWLoader::ParseDateTime(const std::string& text) {
    std::string date = Trimmed(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    char separator = ' ';
    // The second %n overwrites the first only when seconds were read: " 18:00" leaves used at 6, "
    // 18:00:30" at 9. Comparing used with the whole length refuses trailing text, such as the last
    // colon of " 18:00:". An empty rest keeps the time at midnight.
    auto timeFrom = [&](size_t at) -> bool {  // "", " HH:MM" or " HH:MM:SS", all of the rest
        std::string rest = date.substr(at);
        if (rest.empty()) return true;
        int got = std::sscanf(rest.c_str(), "%c%2d:%2d%n:%2d%n", &separator, &hour, &minute, &used, &second, &used);
        return got >= 3 && (separator == ' ' || separator == 'T') && static_cast<size_t>(used) == rest.size();
    };
    // Ten characters mean that month and day need two digits: "2027-3-1" stops at 8 and is
    // refused.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3 && used == 10) {
        if (!timeFrom(10)) return std::nullopt;
        return LocalTime(year, month, day, hour, minute, second);
    }
    used = 0;
    // Eight is the length of "3/1/2027", so single digits pass here, while "3/1/27" is too short.
    if (std::sscanf(date.c_str(), "%2d/%2d/%4d%n", &month, &day, &year, &used) == 3 && used >= 8) {
        std::string rest = date.substr(static_cast<size_t>(used));
        bool pm = rest.ends_with(" PM"), am = rest.ends_with(" AM");
        if (pm || am) rest.resize(rest.size() - 3);
        // timeFrom reads date itself, so the text has to be put back together without the AM or PM
        // before the call.
        date = date.substr(0, static_cast<size_t>(used)) + rest;
        if (!timeFrom(static_cast<size_t>(used)) || separator == 'T') return std::nullopt;
        if (pm || am) {
            // A suffix without a time, as in "03/01/2027 PM", leaves hour at 0 and is refused
            // here.
            if (hour < 1 || hour > 12) return std::nullopt;
            // 12 AM becomes 0, 12 PM stays 12 and 6 PM becomes 18.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        return LocalTime(year, month, day, hour, minute, second);
    }
    return std::nullopt;
}

std::optional<WWWLoader::UpdateInfo> WWWLoader::ReadUpdateInfo(const std::string& data) {
    auto rate = ParseString(data, startAdvertRateTag, endAdvertRateTag);
    auto date = ParseString(data, startDateTag, endDateTag);
    auto label = ParseString(data, startVersionTag, endVersionTag);
    // An empty label counts as present, whereas an empty rate or date fails to parse below.
    if (!rate || !date || !label) return std::nullopt;
    auto rateValue = ParseInt(*rate);
    auto dateValue = ParseDateTime(*date);
    if (!rateValue || !dateValue) return std::nullopt;
    return UpdateInfo{*dateValue, *rateValue, *label};
}

bool WWWLoader::ParseReleaseDate(const std::string& data) {
    std::optional<UpdateInfo> info = ReadUpdateInfo(data);
    if (!info) return false;
    // Without a canvas the countdown is left out, but the rate and label are still stored.
    if (mainMenuCanvas) engine::StartRoutine(mainMenuCanvas.get(), mainMenuCanvas->updateWait(info->releaseDate));
    SetAdvertRate(info->advertRate);
    SetVersion(info->version);
    return true;
}

void WWWLoader::SetAdvertRate(int32_t rate) {
    engine::Log::Info("Rate " + std::to_string(rate));
    Preferences::SetInt("AdvertRate", rate);
    Preferences::Save();
}

void WWWLoader::SetVersion(const std::string& version) {
    Preferences::SetString("version", version);
    Preferences::Save();
    if (mainMenuCanvas && mainMenuCanvas->versionText)
        mainMenuCanvas->versionText->text = MainMenuCanvas::defaultVersionUpdateText + version;
}
