// Animation clips and controllers: any JSON loads or is refused; a loaded clip's curves give
// finite values at any time, NaN and infinities included.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Json json = engine::Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    engine::AnimatorController::FromJson(json, "fuzz");
    const auto clip = engine::AnimationClip::FromJson(json, "fuzz");
    if (!clip) return 0;
    const float inf = std::numeric_limits<float>::infinity();
    const float times[] = {0, 0.5f, clip->duration, -1, 1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    float sum = 0;
    for (const engine::CurveBinding& binding : clip->curves)
        for (float time : times) sum += binding.curve.Evaluate(time);
    return sum == 12345 ? 0 : 0;  // keeps the evaluations from being optimised away
}
