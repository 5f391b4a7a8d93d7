/*
 * Turns a recipe into 16-bit samples. RenderClip hashes the clip name into a seed, lets RenderMix
 * build a float mix, then saturates and scales it. RenderMix takes the song if there is one,
 * otherwise the plain layers, and both paths end in RenderLayer, which runs an oscillator through
 * filters and an envelope. Noise seeds descend from the clip's seed through DeriveSeed, so no
 * state outlives a call. In a loop the echo must come before the helpers that fold the extra
 * stretch back and cut the clip to length.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kSampleRate;
constexpr double kLoopCrossfade = 0.1;
constexpr double kFadeIn = 0.001;
constexpr double kFadeOut = 0.005;
// Pitches and filter tunings move slowly enough to be updated every few samples.
constexpr size_t kControlInterval = 16;

class Noise {
public:
    // Xorshift never leaves a state of zero, so a zero seed is swapped for a fixed non-zero one.
    explicit Noise(uint32_t seed) : state(seed != 0 ? seed : 0x9e3779b9u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483647.5 - 1.0;
    }

private:
    uint32_t state;
};

// Rounds off the jumps of saw and square waves, which would otherwise alias into a hiss.
double PolyBlep(double t, double dt) {
    // The two branches pull both sides of a jump to its middle: a saw is -1 - (-1) = 0 just after
    // the wrap and nears 1 - 1 = 0 just before it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

class Oscillator {
public:
    Oscillator(Wave wave, double duty, uint32_t seed) : wave(wave), duty(duty), noise(seed) {}

    double Next(double freq) {
        // Staying below half the sample rate also keeps the step under one cycle, so a single
        // subtraction is enough to wrap the phase.
        double dt = std::clamp(freq * kDt, 0.0, 0.45);
        double t = phase;
        phase += dt;
        if (phase >= 1) phase -= 1;
        switch (wave) {
            case Wave::sine: return std::sin(2 * kPi * t);
            case Wave::square:  // less its mean, so a narrow pulse carries no offset
                // The second correction shifts the phase so that the falling edge at `duty` lands
                // on 0. With duty 0.25 the mean is 0.25 - 0.75 = -0.5, which is 2 * duty - 1.
                return (t < duty ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(std::fmod(t + 1 - duty, 1.0), dt) -
                       (2 * duty - 1);
            case Wave::saw: return 2 * t - 1 - PolyBlep(t, dt);
            case Wave::triangle: return 4 * std::abs(t - 0.5) - 1;
            case Wave::noise: return noise.Next();
        }
        return 0;
    }

private:
    Wave wave;
    double duty;
    Noise noise;
    double phase = 0;
};

struct OnePoleLowpass {
    double a = 1;
    double y = 0;
    void Tune(double cutoff) { a = 1 - std::exp(-2 * kPi * cutoff * kDt); }
    double Next(double x) {
        y += a * (x - y);
        return y;
    }
};

// Zero-delay-feedback state-variable filter: stays stable while its frequency sweeps.
// Its band output has unit gain at the centre frequency.
struct BandFilter {
    double a1 = 0, a2 = 0, a3 = 0, k = 1;
    double ic1 = 0, ic2 = 0;
    void Tune(double freq, double q) {
        // The tangent runs off to infinity at half the sample rate, so the frequency is capped
        // short of it.
        double g = std::tan(kPi * std::min(freq, 0.45 * kSampleRate) * kDt);
        k = 1 / q;
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double Next(double x) {
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        // At the centre frequency v1 is q times the input; multiplying by k = 1 / q brings that
        // back to 1.
        return v1 * k;
    }
};

// Linear attack to 1, curved decay to the sustain level, then the release on top. Zero times never
// reach their divisions. With sustain 0.5 and curve 2, halfway through the decay gives 0.5 + 0.5 *
// 0.25 = 0.625.
double EnvelopeLevel(const Envelope& env, double t, double length) {
    double level = env.sustain;
    double sinceAttack = t - env.attack;
    if (sinceAttack < 0) {
        level = t / env.attack;
    } else if (sinceAttack < env.decay) {
        level = env.sustain + (1 - env.sustain) * std::pow(1 - sinceAttack / env.decay, env.curve);
    }
    double left = length - t;
    // Scales the current level instead of starting from sustain, so a layer too short for its
    // attack or decay still falls to silence without a jump.
    if (left < env.release) level *= std::pow(std::max(left, 0.0) / env.release, env.curve);
    return level;
}

std::vector<float> RenderLayers(const std::vector<Layer>& layers, double seconds, uint32_t seed) {
    std::vector<float> mix(SampleCount(seconds));
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        // An open-ended layer also fills the extra stretch of a loop, since `seconds` includes it.
        // One that starts at or past the end is skipped.
        double length = layer.length < 0 ? seconds - layer.start : layer.length;
        if (length <= 0) continue;
        MixInto(mix, RenderLayer(layer, length, DeriveSeed(seed, static_cast<uint32_t>(i))),
                SampleCount(layer.start), 1);
    }
    return mix;
}

// The stretch past `count` fades out over the start while the start fades in, so the last
// sample flows into the first.
void CrossfadeLoop(std::vector<float>& samples, size_t count) {
    size_t fade = samples.size() - count;
    for (size_t i = 0; i < fade; ++i) {
        // Sine and cosine keep the summed power constant, as their squares add up to 1. A
        // one-second loop arrives with 48510 samples, of which the last 4410 fade over the first
        // 4410.
        double x = (i + 0.5) / static_cast<double>(fade) * kPi / 2;
        samples[i] = static_cast<float>(samples[i] * std::sin(x) + samples[count + i] * std::cos(x));
    }
    samples.resize(count);
}

// Whatever rings past the end of a song belongs at its start when it loops.
void WrapLoop(std::vector<float>& samples, size_t count) {
    // The modulo matters when the tail is longer than the song: a 2 s song with a 4 s tail folds
    // onto itself twice. `count` must not be zero.
    for (size_t i = count; i < samples.size(); ++i) samples[i % count] += samples[i];
    samples.resize(count);
}

void FadeEdges(std::vector<float>& samples) {
    size_t in = std::min(SampleCount(kFadeIn), samples.size());
    size_t out = std::min(SampleCount(kFadeOut), samples.size());
    // Both ramps begin at factor 0, so the first and last samples are exactly silent and the clip
    // starts and stops without a click.
    for (size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / out;
}

}  // namespace

size_t SampleCount(double seconds) { return static_cast<size_t>(std::lround(std::max(seconds, 0.0) * kSampleRate)); }

void MixInto(std::vector<float>& mix, const std::vector<float>& samples, size_t offset, double gain) {
    for (size_t i = 0; i < samples.size() && offset + i < mix.size(); ++i)
        mix[offset + i] += static_cast<float>(samples[i] * gain);
}

std::vector<float> RenderLayer(const Layer& layer, double seconds, uint32_t seed) {
    std::vector<float> out(SampleCount(seconds));
    Oscillator oscillator(layer.wave, layer.duty, seed);
    OnePoleLowpass lowpass;
    OnePoleLowpass highpass;
    BandFilter bandpass;
    std::vector<BandFilter> formants(layer.formants.size());
    double freq = 0;
    double vibratoPhase = 0;
    double pulsePhase = 0;
    for (size_t n = 0; n < out.size(); ++n) {
        double t = n * kDt;
        double x = t / seconds;
        // Runs on the first sample too, so the pitch and every filter in use are set before the
        // oscillator and filters first advance.
        if (n % kControlInterval == 0) {
            // With from 4 and time 0.05 the pitch starts at 4 times its value and is at 1 + 3 *
            // 0.37, about 2.1 times, after 0.05 s.
            double drop = 1 + (layer.drop.from - 1) * std::exp(-t / layer.drop.time);
            double vibrato = std::pow(2.0, layer.vibrato.depth.At(x) * std::sin(2 * kPi * vibratoPhase) / 12);
            // The phase is accumulated because the rate may ramp; rate times elapsed time would
            // make the phase jump about. Each update covers a whole control interval.
            vibratoPhase = std::fmod(vibratoPhase + layer.vibrato.rate.At(x) * kDt * kControlInterval, 1.0);
            freq = layer.freq.At(x) * drop * vibrato;
            if (layer.lowpass) lowpass.Tune(layer.lowpass->At(x));
            if (layer.highpass) highpass.Tune(layer.highpass->At(x));
            if (layer.bandpass) bandpass.Tune(layer.bandpass->freq.At(x), layer.bandpass->q);
            for (size_t i = 0; i < formants.size(); ++i) formants[i].Tune(layer.formants[i].freq.At(x), layer.formants[i].q);
        }
        double s = oscillator.Next(freq);
        if (layer.lowpass) s = lowpass.Next(s);
        // What the low-pass lets through is subtracted, leaving the part above the cutoff.
        if (layer.highpass) s -= highpass.Next(s);
        if (layer.bandpass) s = layer.bandpass->gain * bandpass.Next(s);
        // Formants work side by side on the same input, and their weighted sum replaces the
        // signal; chained, each would cut away the others' bands.
        if (!formants.empty()) {
            double voiced = 0;
            for (size_t i = 0; i < formants.size(); ++i) voiced += layer.formants[i].gain * formants[i].Next(s);
            s = voiced;
        }

        double amp = layer.gain * EnvelopeLevel(layer.env, t, seconds);
        if (layer.pulse.depth > 0) {
            // Depth sets how far the level falls between strikes. At depth 1 and sharpness 4 it is
            // 1 at the strike and 0.5^4 = 0.0625 half a period later.
            amp *= 1 - layer.pulse.depth + layer.pulse.depth * std::pow(1 - pulsePhase, layer.pulse.sharpness);
            pulsePhase = std::fmod(pulsePhase + layer.pulse.rate.At(x) * kDt, 1.0);
        }
        out[n] = static_cast<float>(s * amp);
    }
    return out;
}

void ApplyEcho(std::vector<float>& samples, const Echo& echo) {
    size_t delay = SampleCount(echo.delay);
    if (delay == 0 || echo.mix <= 0) return;
    // Repeats feed back through their own buffer, so the dry signal enters once. With mix 0.4 and
    // feedback 0.5 they come at 0.4, 0.2, 0.1 of the original.
    std::vector<float> wet(samples.size());
    for (size_t n = delay; n < samples.size(); ++n)
        wet[n] = static_cast<float>(samples[n - delay] + echo.feedback * wet[n - delay]);
    for (size_t n = 0; n < samples.size(); ++n) samples[n] += static_cast<float>(echo.mix * wet[n]);
}

std::vector<float> RenderMix(const Recipe& recipe, uint32_t seed) {
    size_t count = SampleCount(recipe.Seconds());
    // Also keeps WrapLoop from dividing by zero.
    if (count == 0) return {};
    if (recipe.song) {
        std::vector<float> samples = RenderSong(*recipe.song, seed);
        ApplyEcho(samples, recipe.echo);
        WrapLoop(samples, count);
        return samples;
    }
    double seconds = recipe.duration + (recipe.loop ? kLoopCrossfade : 0);
    std::vector<float> samples = RenderLayers(recipe.layers, seconds, seed);
    ApplyEcho(samples, recipe.echo);
    if (recipe.loop) {
        CrossfadeLoop(samples, count);
    } else {
        samples.resize(count);
        FadeEdges(samples);
    }
    return samples;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples, double peakDb) {
    // A filter pushed past its limits must not turn the clip into noise: non-numbers count as silence.
    auto value = [](float s) { return std::isfinite(s) ? s : 0.0f; };
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(value(s)));
    std::vector<int16_t> pcm(samples.size());
    // A silent clip stays at zero; scaling it would divide by nothing or blow up rounding dust.
    if (peak < 1e-9f) return pcm;
    double scale = std::pow(10.0, peakDb / 20) * 32767 / peak;
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(std::lround(value(samples[i]) * scale), -32767L, 32767L));
    return pcm;
}

void Saturate(std::vector<float>& samples, double drive) {
    if (drive <= 1) return;
    float peak = 0;
    for (float s : samples) peak = std::isfinite(s) ? std::max(peak, std::abs(s)) : peak;
    if (peak < 1e-9f) return;
    // tanh of the mix at its peak scaled to `drive`: quiet parts rise, the transients round off.
    double norm = std::tanh(drive);
    // With drive 2, a sample at half the peak becomes tanh(1) / tanh(2), about 0.79, while the
    // peak itself becomes 1.
    for (float& s : samples) s = static_cast<float>(std::tanh(drive * s / peak) / norm);
}

std::vector<int16_t> RenderClip(std::string_view name, const Recipe& recipe) {
    uint32_t seed = 2166136261u;  // FNV-1a of the name
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the seed between platforms.
    for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
    std::vector<float> mix = RenderMix(recipe, seed);
    Saturate(mix, recipe.drive);
    return ToPcm16(mix, recipe.peakDb);
}

uint32_t DeriveSeed(uint32_t seed, uint32_t index) {
    // Adding 1 to the index keeps part 0 from starting out with its parent's seed unchanged.
    uint32_t z = seed + 0x9e3779b9u * (index + 1);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

}  // namespace soundgen
