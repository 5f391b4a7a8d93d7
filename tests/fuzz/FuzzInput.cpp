// Scripted input files: any bytes parse, bad lines are skipped.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
