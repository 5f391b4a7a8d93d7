#pragma once
// Looks up the geolocation of an IP address (the device's own by default) with the web service
// at the setting "ipApiServerURL". One per run, on the bootstrap object.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "game/services/data/GeoLocationInfo.h"

namespace Velkor::Data {

class IPManager : public engine::Component {
public:
    static inline engine::Ref<IPManager> instance;
    // The service's base address followed by "/json".
    static std::string IP_API_SERVER();

    void Initialize() {}
    void GetGeoLocation(GeoLocationRequest request);

    // The address a request asks.
    static std::string RequestAddress(const GeoLocationRequest& request);
    // The answer read as the service writes it, with its log lines; none for a failure answer
    // or one that is not a JSON object.
    static std::optional<GeoLocationInfo> ReadAnswer(std::string text);

    template <class T>
    static void Fields(engine::FieldList<T>&) {}

private:
    engine::Routine GetGeoLocationInfo(GeoLocationRequest request);
};

}  // namespace Velkor::Data
