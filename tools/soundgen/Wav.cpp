#include "tools/soundgen/Wav.h"

namespace soundgen {
namespace {

// WAV fields are little-endian whatever the machine.
void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);                                     // fmt chunk size
    Put(out, 1, 2);                                      // PCM
    Put(out, 1, 2);                                      // mono
    Put(out, static_cast<uint32_t>(sampleRate), 4);
    Put(out, static_cast<uint32_t>(sampleRate) * 2, 4);  // bytes per second
    Put(out, 2, 2);                                      // bytes per frame
    Put(out, 16, 2);                                     // bits per sample
    out += "data";
    Put(out, dataBytes, 4);
    for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
    return out;
}

}  // namespace soundgen
