/*
 * Feeds small JSON recipes through the real parser into the synthesizer and measures the samples
 * that come out: pitch, loudness, step size and exact PCM values. The helpers take times in
 * seconds and turn them into sample indexes, so each check looks at one window of the sound.
 * Limits are loose where a wave is measured and exact where rounding is fixed. The loop tests
 * compare the jump at the join with the steps the wave makes by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

namespace {

using soundgen::kSampleRate;

soundgen::Recipe Parse(const std::string& json) {
    auto book = soundgen::ParseRecipes(nlohmann::json::parse(R"({"clip": )" + json + "}"));
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
    return book.clips.at("clip");
}

soundgen::Layer ParseLayer(const std::string& json) { return Parse(R"({"layers": [)" + json + "]}").layers.at(0); }

// Drops the fraction, so a time between two samples gives the earlier one.
size_t At(double seconds) { return static_cast<size_t>(seconds * kSampleRate); }

// The window is half open and is cut at the end of the sound; an empty window gives 0.
double Peak(const std::vector<float>& s, double from, double to) {
    double peak = 0;
    for (size_t i = At(from); i < std::min(At(to), s.size()); ++i) peak = std::max(peak, double(std::abs(s[i])));
    return peak;
}

// Starts one sample in, because each step needs the sample before it.
double MaxStep(const std::vector<float>& s, double from, double to) {
    double step = 0;
    for (size_t i = At(from) + 1; i < std::min(At(to), s.size()); ++i) step = std::max(step, double(std::abs(s[i] - s[i - 1])));
    return step;
}

// Frequency from upward zero crossings, good for clean tones.
double Frequency(const std::vector<float>& s, double from, double to) {
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = At(from) + 1; i < std::min(At(to), s.size()); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    // N crossings enclose N - 1 periods: 11 crossings span 10 cycles. Fewer than two enclose none,
    // and 0 also avoids dividing by a zero span.
    return crossings < 2 ? 0 : (crossings - 1) * double(kSampleRate) / double(last - first);
}

TEST(Synth, PitchFollowsItsRampDropAndNote) {
    struct Case {
        const char* layer;
        double from, to, hz;
    };
    // Each window is short enough for its mean pitch to stand for it. The sweep at 0.975 s gives
    // 200 * 4^0.975 = 773. The drop's 170 equals 100 * (1 + 3 * 0.2325), where 0.2325 is the mean
    // of e^(-t/0.1) from 0.1 to 0.2 s.
    const Case cases[] = {
        {R"({"freq": 440})", 0.0, 0.1, 440},
        {R"({"freq": 440})", 0.9, 1.0, 440},
        {R"({"freq": [200, 800]})", 0.48, 0.52, 400},  // geometric: an even sweep in pitch
        {R"({"freq": [200, 800]})", 0.95, 1.0, 773},
        {R"({"freq": [300, 600, 300]})", 0.49, 0.51, 600},
        {R"({"freq": 100, "drop": {"from": 4, "time": 0.1}})", 0.1, 0.2, 170},
        {R"({"freq": 100, "drop": {"from": 4, "time": 0.1}})", 0.8, 1.0, 100},
    };
    for (const Case& c : cases) {
        auto samples = soundgen::RenderLayer(ParseLayer(c.layer), 1.0, 1);
        EXPECT_NEAR(Frequency(samples, c.from, c.to), c.hz, c.hz * 0.04) << c.layer << " at " << c.from;
    }
}

TEST(Synth, FiltersPassTheirBandAndCutTheRest) {
    struct Case {
        const char* filter;
        double pass, cut;
    };
    const Case cases[] = {
        {R"("lowpass": 500)", 100, 8000},
        {R"("highpass": 2000)", 10000, 100},
        {R"("bandpass": {"freq": 1000, "q": 4})", 1000, 4000},
        {R"("formants": [{"freq": 700, "q": 6}, {"freq": 3000, "q": 6, "gain": 0.1}])", 700, 1500},
    };
    for (const Case& c : cases) {
        // Renders one tone through the filter and reads its level from 0.25 s on, when the filter
        // has settled, and before the clip's end at 0.5 s.
        auto gain = [&](double hz) {
            auto layer = ParseLayer(R"({"freq": )" + std::to_string(hz) + ", " + c.filter + "}");
            return Peak(soundgen::RenderLayer(layer, 0.5, 1), 0.25, 0.45);
        };
        EXPECT_GT(gain(c.pass), 0.8) << c.filter;
        EXPECT_LT(gain(c.pass), 1.1) << c.filter;
        EXPECT_LT(gain(c.cut), 0.15) << c.filter;
    }
}

// The release lies inside the one second asked for: attack to 0.1, decay to 0.2, hold to 0.9,
// release to 1.0.
TEST(Synth, EnvelopeRisesDecaysHoldsAndReleases) {
    auto samples = soundgen::RenderLayer(
        ParseLayer(R"({"freq": 1000, "env": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.1}})"), 1.0, 1);
    EXPECT_LT(Peak(samples, 0.0, 0.02), 0.25);   // rising
    EXPECT_GT(Peak(samples, 0.09, 0.11), 0.95);  // top of the attack
    EXPECT_NEAR(Peak(samples, 0.4, 0.6), 0.5, 0.02);
    // Halfway through the release a straight fall from 0.5 would still be at 0.25, so this limit
    // demands a curve that drops faster at first.
    EXPECT_LT(Peak(samples, 0.95, 0.96), 0.2);  // releasing
    EXPECT_LT(Peak(samples, 0.998, 1.0), 0.01);
}

TEST(Synth, PulseStrikesAtItsRate) {
    auto samples = soundgen::RenderLayer(ParseLayer(R"({"freq": 3000, "pulse": {"rate": 10, "sharpness": 8}})"), 1.0, 1);
    // Begins at strike 1, as strike 0 has no sound before it to measure.
    for (int k = 1; k < 9; ++k) {
        double strike = k / 10.0;
        // Three milliseconds hold nine cycles of the 3000 Hz tone, so the window has crests to
        // show the strike's level.
        EXPECT_GT(Peak(samples, strike, strike + 0.003), 0.8) << "strike " << k;
        EXPECT_LT(Peak(samples, strike - 0.02, strike - 0.001), 0.1) << "before strike " << k;
    }
}

TEST(Synth, SongRingOutContinuesAtItsStart) {
    // One bar of two seconds; the last step's note rings half a second past the end.
    soundgen::Recipe recipe = Parse(R"({"song": {"bpm": 120, "bars": 1, "tracks": [{
        "instrument": [{"env": {"attack": 0.001, "release": 0.5, "curve": 1}}],
        "pattern": ". . . . . . . . . . . . . . . C4"}]}})");
    auto samples = soundgen::RenderMix(recipe, 1);
    // The ringing note must not lengthen the clip: 16 steps of 0.125 s make exactly two seconds,
    // and the last note starts at 1.875.
    ASSERT_EQ(samples.size(), At(2.0));
    EXPECT_GT(Peak(samples, 0.0, 0.2), 0.3);  // the tail is at the start
    double seam = std::abs(samples.front() - samples.back());
    // Half as much again as the largest natural step is allowed, since the wave may cross the join
    // at its steepest.
    EXPECT_LE(seam, 1.5 * MaxStep(samples, 1.99, 2.0)) << "a step where the loop joins";
}

TEST(Synth, EffectLoopFlowsFromItsEndIntoItsStart) {
    // 55.8 cycles: cut plainly, the wave would jump at the join.
    soundgen::Recipe recipe = Parse(R"({"duration": 0.2537, "loop": true,
        "layers": [{"freq": 220, "env": {"attack": 0, "release": 0}}]})");
    auto samples = soundgen::RenderMix(recipe, 1);
    ASSERT_EQ(samples.size(), static_cast<size_t>(std::lround(0.2537 * kSampleRate)));
    double seam = std::abs(samples.front() - samples.back());
    EXPECT_LE(seam, 1.5 * MaxStep(samples, 0.0, 0.25)) << "a step where the loop joins";
    // One cycle at 220 Hz takes 4.5 ms, so 5 ms are sure to hold a crest unless the level dips.
    EXPECT_GT(Peak(samples, 0.0, 0.005), 0.9);  // no dip either side of the join
    EXPECT_GT(Peak(samples, 0.245, 0.2537), 0.9);
}

TEST(Synth, NoiseDependsOnTheClipNameOnly) {
    soundgen::Recipe recipe = Parse(R"({"duration": 0.1, "layers": [{"wave": "noise"}, {"wave": "noise", "start": 0.05}]})");
    auto first = soundgen::RenderClip("hiss", recipe);
    EXPECT_EQ(first, soundgen::RenderClip("hiss", recipe));
    // The recipe is the same, so only the name can account for the difference.
    EXPECT_NE(first, soundgen::RenderClip("fizz", recipe));
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 29204);  // -1 dBFS
}

TEST(Synth, DriveMastersLouderAtTheSamePeakAndKeepsTheShape) {
    EXPECT_EQ(Parse(R"({"duration": 0.1, "drive": 4, "layers": [{"wave": "sine", "freq": 440}]})").drive, 4);
    std::vector<float> quietAndLoud{0.05f, -0.1f, 0.5f, -0.8f, 0.2f};
    std::vector<float> driven = quietAndLoud;
    soundgen::Saturate(driven, 4);
    auto rms = [](const std::vector<float>& s) {
        double sum = 0;
        for (float v : s) sum += v * v;
        return std::sqrt(sum / s.size());
    };
    EXPECT_NEAR(Peak(driven, 0, 1), 1, 1e-6) << "the loudest sample maps to full scale";
    // Level divided by peak does not change under plain gain, so the rise shows that quiet samples
    // grew more than the loudest one.
    EXPECT_GT(rms(driven) / Peak(driven, 0, 1), 1.2 * rms(quietAndLoud) / Peak(quietAndLoud, 0, 1));
    for (size_t i = 0; i < driven.size(); ++i) EXPECT_EQ(driven[i] > 0, quietAndLoud[i] > 0) << i;
    std::vector<float> plain = quietAndLoud;
    soundgen::Saturate(plain, 1);
    EXPECT_EQ(plain, quietAndLoud) << "a drive of 1 leaves the mix alone";
}

TEST(Synth, PcmIsScaledToThePeakAndIgnoresSilenceAndNonNumbers) {
    // The loudest sample goes to 32767 * 10^(-6/20) = 16422.4, and the other keeps its ratio:
    // -8211.2. Both round to the nearest integer.
    EXPECT_EQ(soundgen::ToPcm16({0.5f, -0.25f}, -6), (std::vector<int16_t>{16422, -8211}));
    // Silence has a peak of 0, by which no scale can be computed.
    EXPECT_EQ(soundgen::ToPcm16({0.f, 0.f}, -1), (std::vector<int16_t>{0, 0}));
    // The peak is 2, taken from the finite samples; an infinite peak would scale the rest to
    // nothing. -1 then becomes -16383.5, which rounds away from zero.
    EXPECT_EQ(soundgen::ToPcm16({2.f, NAN, INFINITY, -1.f}, 0), (std::vector<int16_t>{32767, 0, 0, -16384}));
}

}  // namespace
