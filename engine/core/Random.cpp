/*
 * All draws come from one shared Mersenne Twister, so results depend on the seed and the order of
 * calls.
 */
#include "engine/core/Random.h"

namespace engine {

std::mt19937& Random::Generator() {
    static std::mt19937 generator(12345);
    return generator;
}

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

float Random::Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * Value();
}

int Random::Range(int min, int maxExclusive) {
    // Empty and single-value ranges return without drawing, leaving the sequence untouched.
    if (maxExclusive <= min + 1) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

}  // namespace engine
