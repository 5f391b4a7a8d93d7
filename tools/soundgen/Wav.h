#pragma once
// 16-bit PCM mono WAV files.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// The whole file: a RIFF header, a "fmt " chunk and a "data" chunk.
std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace soundgen
