// The geolocation answer: any bytes give a record or none, never a crash.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/services/data/IPManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto info = Velkor::Data::IPManager::ReadAnswer(std::string(reinterpret_cast<const char*>(data), size));
    if (info && info->asName.size() > size) __builtin_trap();
    return 0;
}
