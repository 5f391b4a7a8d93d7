#pragma once
// The game's random numbers: one generator, seeded at start (--seed), so runs repeat.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed);
    static float Value();                      // [0, 1)
    static float Range(float min, float max);    // [min, max)
    static int Range(int min, int maxExclusive);  // [min, max), min when empty

private:
    static std::mt19937& Generator();
};

}  // namespace engine
