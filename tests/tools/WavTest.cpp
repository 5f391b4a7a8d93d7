#include <gtest/gtest.h>

#include "tools/soundgen/Wav.h"

namespace {

uint32_t Field(const std::string& bytes, size_t offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

TEST(Wav, HeaderDescribesMono16BitPcmAndSamplesAreLittleEndian) {
    std::string wav = soundgen::EncodeWav({1, -2, 32767}, 44100);
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    struct Case {
        size_t offset;
        int size;
        uint32_t value;
    };
    const Case cases[] = {
        {4, 4, 42},        // RIFF size: everything after this field
        {16, 4, 16},       // fmt chunk size
        {20, 2, 1},        // PCM
        {22, 2, 1},        // mono
        {24, 4, 44100},    // sample rate
        {28, 4, 88200},    // bytes per second
        {32, 2, 2},        // bytes per frame
        {34, 2, 16},       // bits per sample
        {40, 4, 6},        // data size
        {44, 2, 1},        // first sample
        {46, 2, 0xfffe},   // -2
        {48, 2, 0x7fff},
    };
    for (const Case& c : cases) EXPECT_EQ(Field(wav, c.offset, c.size), c.value) << "at byte " << c.offset;
}

}  // namespace
