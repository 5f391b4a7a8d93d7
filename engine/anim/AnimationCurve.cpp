/*
 * Evaluates a float curve from sorted keys and reads one from JSON. Reading takes two passes:
 * ReadKey fills in each key and says whether it still needs tangents, then SetKeyMode derives
 * those from the neighbours. After that Evaluate only finds the segment around a time and hands
 * its two keys to Hermite. An infinite out tangent is how a held value is stored, so a key needs
 * no mode field of its own.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Slope(const Keyframe& a, const Keyframe& b) {
    float dt = b.time - a.time;
    return dt > 0 ? (b.value - a.value) / dt : 0;
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    // Tested first, because an infinite tangent times a zero weight would make NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor dt. From (0, 0) to (2, 10) with both
    // tangents 5, time 1 gives s = 0.5 and 0.125*2*5 + 0.5*10 - 0.125*2*5 = 5, the midpoint of a
    // straight line.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

// One authored key; its mode when it gives no tangents, or nothing when it gives them.
std::optional<KeyMode> ReadKey(const Json& v, Keyframe& key, KeyMode fallback, LoadContext& c) {
    if (v.is_array() && (v.size() == 2 || v.size() == 4)) {
        float numbers[4] = {0, 0, 0, 0};
        bool ok = true;
        size_t outer = c.path.size();
        for (size_t i = 0; i < v.size(); ++i) {
            AppendIndex(c.path, i);
            ok = ReadField(v[i], numbers[i], c) && ok;
            c.path.resize(outer);
        }
        if (!ok) return fallback;
        key = {numbers[0], numbers[1], numbers[2], numbers[3]};
        return v.size() == 2 ? std::optional<KeyMode>(fallback) : std::nullopt;
    }
    if (!v.is_object() || !v.contains("time") || !v.contains("value")) {
        c.Fail(c.path, "expected a key [time, value(, in, out)] or {\"time\", \"value\"}");
        return fallback;
    }
    ReadField(v["time"], key.time, c);
    ReadField(v["value"], key.value, c);
    // Either tangent is enough to make the key its own: the other stays 0 and a mode is ignored.
    if (v.contains("in") || v.contains("out")) {
        if (v.contains("in")) ReadField(v["in"], key.inTangent, c);
        if (v.contains("out")) ReadField(v["out"], key.outTangent, c);
        return std::nullopt;
    }
    KeyMode mode = fallback;
    if (v.contains("mode")) ReadField(v["mode"], mode, c);
    return mode;
}

}  // namespace

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }

// i must be in range, and the neighbours' times and values must already be final.
void AnimationCurve::SetKeyMode(size_t i, KeyMode mode) {
    Keyframe& key = keys[i];
    const Keyframe* previous = i > 0 ? &keys[i - 1] : nullptr;
    const Keyframe* next = i + 1 < keys.size() ? &keys[i + 1] : nullptr;
    switch (mode) {
        case KeyMode::constant:
            key.outTangent = kInfinity;
            break;
        case KeyMode::linear:
            // An end key borrows the slope of its one segment; a lone key gets 0.
            key.inTangent = previous ? Slope(*previous, key) : (next ? Slope(key, *next) : 0);
            key.outTangent = next ? Slope(key, *next) : key.inTangent;
            break;
        case KeyMode::smooth:
            // Keys (0, 0), (1, 4), (4, 6) give the middle one 6 / 4 = 1.5.
            key.inTangent = key.outTangent = previous && next ? Slope(*previous, *next) : 0;
            break;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    float start = keys.front().time, end = keys.back().time;
    // Keys from 1 to 3 bring time 6 to 1 + 5 - 2*2 = 2; floor also brings times before the start
    // into range. A single key has no length to divide by and is skipped.
    if (wrap == CurveWrap::loop && end > start) {
        float length = end - start;
        time = start + (time - start) - std::floor((time - start) / length) * length;
    }
    // Written so that NaN (and an infinity the wrap made NaN) lands on the first key.
    if (!(time > start)) return keys.front().value;
    if (!(time < end)) return keys.back().value;
    // time now lies strictly between the first and last key, so next has a key before it and is
    // not end(). Of keys sharing a time the last one counts, which lets a curve jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    return Hermite(*(next - 1), *next, time);
}

bool FieldCodec<AnimationCurve>::Read(const Json& v, AnimationCurve& out, LoadContext& c) {
    // Cleared, not replaced: a reused curve keeps its keys' memory.
    out.keys.clear();
    out.wrap = CurveWrap::clamp;
    if (v.is_number()) {
        out = AnimationCurve::Constant(v.get<float>());
        return true;
    }
    const Json* keys = &v;
    KeyMode mode = KeyMode::smooth;
    bool ok = true;
    if (v.is_object()) {
        if (!v.contains("keys")) {
            c.Fail(c.path, "a curve needs \"keys\"");
            return false;
        }
        keys = &v["keys"];
        if (keys->is_number()) {
            out = AnimationCurve::Constant(keys->get<float>());
            return true;
        }
        if (v.contains("mode")) ok = ReadField(v["mode"], mode, c) && ok;
        if (v.contains("wrap")) ok = ReadField(v["wrap"], out.wrap, c) && ok;
    }
    if (!keys->is_array() || keys->empty()) {
        c.Fail(c.path, "expected a number, an array of keys or {\"keys\": [...]}");
        return false;
    }
    size_t errorsBefore = c.Errors().size();
    // Scratch kept between reads: effects read their curves for every burst.
    thread_local std::vector<std::optional<KeyMode>> modes;
    modes.clear();
    out.keys.reserve(keys->size());
    for (const Json& k : *keys) {
        Keyframe key;
        modes.push_back(ReadKey(k, key, mode, c));
        out.keys.push_back(key);
    }
    for (size_t i = 1; i < out.keys.size(); ++i)
        if (out.keys[i].time < out.keys[i - 1].time) c.Fail(c.path, "keys must be in time order");
    for (size_t i = 0; i < out.keys.size(); ++i)
        if (modes[i]) out.SetKeyMode(i, *modes[i]);
    // ReadKey returns no success flag, so its failures show only as new errors in c.
    return ok && c.Errors().size() == errorsBefore;
}

}  // namespace engine
