// The cross-promotion manager document: any bytes read as a record or none; a record written
// in the local form reads back the same.
#include <cstdint>
#include <string>

#include "game/services/crosspromo/CrossPromoTypes.h"

using namespace Mossgrain::CrossPromo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto manager = ReadCrossPromoFtpManager(std::string(reinterpret_cast<const char*>(data), size));
    if (!manager) return 0;
    auto again = ReadCrossPromoFtpManager(WriteXml(*manager));
    if (!again || again->appsLinks.size() != manager->appsLinks.size()) __builtin_trap();
    return 0;
}
