#pragma once
// Turns recipes into samples: layers of oscillators, filters and envelopes, then loops or fades.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

size_t SampleCount(double seconds);

// Adds `samples` times `gain` into `mix` from `offset` on; whatever runs past its end is dropped.
void MixInto(std::vector<float>& mix, const std::vector<float>& samples, size_t offset, double gain);

// One layer, `seconds` long, in samples near [-1, 1].
std::vector<float> RenderLayer(const Layer& layer, double seconds, uint32_t seed);

// Feedback delay mixed into the signal; the signal must already be long enough to ring out.
void ApplyEcho(std::vector<float>& samples, const Echo& echo);

// The song plus its ring-out after the last step (the caller wraps it onto the start).
std::vector<float> RenderSong(const Song& song, uint32_t seed);

// The clip's samples at its exact length, looped or with faded edges, not yet normalised.
std::vector<float> RenderMix(const Recipe& recipe, uint32_t seed);

// Soft saturation for a louder master: the mix's peak maps to tanh(drive), renormalised to 1.
void Saturate(std::vector<float>& samples, double drive);
// Scales the peak to `peakDb` dBFS and rounds to 16 bits.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples, double peakDb);

// The clip's final samples; its noise is seeded from its name, so every run writes the same bytes.
std::vector<int16_t> RenderClip(std::string_view name, const Recipe& recipe);

// A well-mixed seed for the index-th part of something seeded with `seed`.
uint32_t DeriveSeed(uint32_t seed, uint32_t index);

}  // namespace soundgen
