#pragma once
// A float over time: Hermite segments between keys with in and out tangents. Keys may be
// smooth (tangents from the neighbours, flat at the ends), linear or constant (the value
// holds until the next key). Outside the keys the curve is clamped or repeats.
//
// Authored as a number (constant), an array of keys, or an object ("keys" may be a number too):
//   {"keys": [[t, v], [t, v, inTangent, outTangent], {"time": t, "value": v, "mode": "constant"}],
//    "mode": "smooth" | "linear" | "constant", "wrap": "clamp" | "loop"}
// "mode" applies to the keys that give no tangents of their own.
#include <array>
#include <string_view>
#include <utility>
#include "engine/core/ObjectMemory.h"
#include "engine/core/Registry.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key; infinite holds the previous value
    float outTangent = 0;  // slope leaving the key; infinite holds this value to the next key
};

enum class CurveWrap { clamp, loop };
enum class KeyMode { smooth, linear, constant };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(ObjectVector<Keyframe> keys, CurveWrap wrap = CurveWrap::clamp)
        : keys(std::move(keys)), wrap(wrap) {}
    static AnimationCurve Constant(float value);

    float Evaluate(float time) const;
    bool Empty() const { return keys.empty(); }
    float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

    // Gives key i the tangents of that mode from its neighbours.
    void SetKeyMode(size_t i, KeyMode mode);

    // Sorted by time; from the object memory, as effects read a curve for every burst.
    ObjectVector<Keyframe> keys;
    CurveWrap wrap = CurveWrap::clamp;
};

template <>
struct EnumNames<CurveWrap> {
    static constexpr std::array<std::pair<std::string_view, CurveWrap>, 2> values{
        {{"clamp", CurveWrap::clamp}, {"loop", CurveWrap::loop}}};
};
template <>
struct EnumNames<KeyMode> {
    static constexpr std::array<std::pair<std::string_view, KeyMode>, 3> values{
        {{"smooth", KeyMode::smooth}, {"linear", KeyMode::linear}, {"constant", KeyMode::constant}}};
};

template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const Json& v, AnimationCurve& out, LoadContext& c);
};

}  // namespace engine
