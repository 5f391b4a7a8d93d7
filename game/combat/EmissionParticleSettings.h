#pragma once
// The strength of an event and the burst sizes it maps to: at percent 0 a burst holds between
// minMinEmission and maxMinEmission particles, at percent 1 between minMaxEmission and
// maxMaxEmission.
#include <cstdint>

struct EmissionParticleSettings {
    float percent = 0;  // used clamped to 0..1
    int32_t minMinEmission = 0;
    int32_t minMaxEmission = 0;
    int32_t maxMinEmission = 0;
    int32_t maxMaxEmission = 0;
};
