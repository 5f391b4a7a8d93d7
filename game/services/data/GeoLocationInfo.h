#pragma once
// The IP-geolocation service's answer and the request for one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Velkor::Data {

struct GeoLocationInfo {
    std::string status, country, countryCode, region, regionName, city, zip, lat, lon, timezone, isp, org,
        asName, query;

    // The fields of a JSON object filled by key name (a number is kept as its text); none when
    // the text is not a JSON object.
    static std::optional<GeoLocationInfo> FromJson(std::string_view text);
};

struct GeoLocationRequest {
    std::function<void(const std::optional<GeoLocationInfo>&)> callback;
    bool useOwnIp = true;
    std::string ip;
};

}  // namespace Velkor::Data
