// The cross-promotion app document: any bytes read as a record or none; a record written in
// the local form reads back the same, and its local form is stable.
#include <cstdint>
#include <string>

#include "game/services/crosspromo/CrossPromoTypes.h"

using namespace Mossgrain::CrossPromo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto app = ReadCrossPromoApp(std::string(reinterpret_cast<const char*>(data), size));
    if (!app) return 0;
    std::string local = WriteXml(*app);
    auto again = ReadCrossPromoApp(local);
    if (!again || again->showRate != app->showRate || again->crossPromoType != app->crossPromoType ||
        again->crossPromoAttributes.size() != app->crossPromoAttributes.size())
        __builtin_trap();
    if (WriteXml(*again) != local) __builtin_trap();
    return 0;
}
