/*
 * Reads a geolocation answer from JSON into a record made of strings. FromJson parses the text,
 * then walks a table pairing each key with a member and lets FieldText convert the value, so a
 * missing field leaves an empty string and does not fail the read.
 */
#include "game/services/data/GeoLocationInfo.h"

#include <nlohmann/json.hpp>

namespace Velkor::Data {

namespace {

std::string FieldText(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    // dump gives the JSON spelling of the value, so a latitude of 37.5 becomes "37.5" and true
    // becomes "true". Null, arrays and objects fall through and count as missing.
    if (it->is_number() || it->is_boolean()) return it->dump();
    return "";
}

}  // namespace

std::optional<GeoLocationInfo> GeoLocationInfo::FromJson(std::string_view text) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // either, so the one test below covers both cases.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    GeoLocationInfo info;
    const std::pair<const char*, std::string GeoLocationInfo::*> fields[] = {
        {"status", &GeoLocationInfo::status},     {"country", &GeoLocationInfo::country},
        {"countryCode", &GeoLocationInfo::countryCode}, {"region", &GeoLocationInfo::region},
        {"regionName", &GeoLocationInfo::regionName}, {"city", &GeoLocationInfo::city},
        {"zip", &GeoLocationInfo::zip},           {"lat", &GeoLocationInfo::lat},
        {"lon", &GeoLocationInfo::lon},           {"timezone", &GeoLocationInfo::timezone},
        {"isp", &GeoLocationInfo::isp},           {"org", &GeoLocationInfo::org},
        {"asName", &GeoLocationInfo::asName},     {"query", &GeoLocationInfo::query}};
    for (const auto& [key, member] : fields) info.*member = FieldText(json, key);
    return info;
}

}  // namespace Velkor::Data
