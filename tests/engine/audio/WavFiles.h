/*
 * Computes a 440 Hz sine and writes it as one mono file, header first, creating missing folders on
 * the way. Numbers and samples go out as their bytes lie in memory, which matches the format on a
 * little-endian machine.
 */
#pragma once
// Writes small 16-bit PCM WAV files for tests.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace audio_test {

inline void WriteWav(const std::filesystem::path& file, float seconds, int frequency = 22050, float amplitude = 0.5f) {
    std::filesystem::create_directories(file.parent_path());
    auto frames = static_cast<uint32_t>(seconds * static_cast<float>(frequency));
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440 * i / frequency));
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(file, std::ios::binary);
    uint32_t bytes = frames * 2;
    out.write("RIFF", 4);
    // This size counts all that follows it: 36 bytes of header and the samples. Half a second at
    // 22050 Hz is 11025 frames, 22050 bytes of samples, and 22086 here.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, static_cast<uint32_t>(frequency));
    put32(out, static_cast<uint32_t>(frequency) * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}


}  // namespace audio_test
