// The update-info file: any bytes read as all three values or as nothing, never a crash.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/menu/WWWLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto info = WWWLoader::ReadUpdateInfo(text);
    // What loaded is exactly what the tags hold.
    if (info && WWWLoader::ParseString(text, WWWLoader::startVersionTag, WWWLoader::endVersionTag) != info->version)
        __builtin_trap();
    WWWLoader::ParseDateTime(text);
    return 0;
}
