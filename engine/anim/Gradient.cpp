/*
 * Evaluates a colour over time from separate colour and alpha keys, and reads those keys from
 * JSON. ReadKeys keeps each list sorted by time, which Around relies on for its binary search;
 * Evaluate calls Around once per list and blends the two keys it returns.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// The keys around the time and how far it is between them.
template <class Key>
std::tuple<const Key&, const Key&, float> Around(const ObjectVector<Key>& keys, float time) {
    // The list must not be empty. These two tests also leave only times strictly between the first
    // and last key, so the search below always has a key on both sides.
    if (time <= keys.front().time) return {keys.front(), keys.front(), 0.0f};
    if (time >= keys.back().time) return {keys.back(), keys.back(), 0.0f};
    // Finds the first key later than the time. With keys at 0, 0.5 and 1, time 0.6 gives the keys
    // at 0.5 and 1 and a fraction of 0.1 / 0.5 = 0.2. Of several inner keys at the same time, the
    // last one starts the next blend.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& key) { return t < key.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    float span = b.time - a.time;
    return {a, b, span > 0 ? (time - a.time) / span : 1.0f};
}

template <class Key, class Value>
bool ReadKeys(const Json& v, ObjectVector<Key>& out, Value Key::*value, LoadContext& c) {
    if (!v.is_array()) {
        c.Fail(c.path, "expected an array of [time, value] keys");
        return false;
    }
    out.clear();
    out.reserve(v.size());
    for (const Json& k : v) {
        Key key;
        // The first bad key ends the read, and the keys before it stay in the list.
        if (!k.is_array() || k.size() != 2 || !ReadField(k[0], key.time, c) || !ReadField(k[1], key.*value, c)) {
            c.Fail(c.path, "expected a key [time, value]");
            return false;
        }
        // Sorted as they come, keys of equal time in authored order (a handful of keys; no
        // sort's scratch buffer).
        auto at = std::upper_bound(out.begin(), out.end(), key.time,
                                   [](float t, const Key& other) { return t < other.time; });
        out.insert(at, key);
    }
    return true;
}

}  // namespace

// One key in each list is enough: Around holds it at every time. The alpha needs its own key
// because Evaluate ignores the colour's.
Gradient::Gradient(Color color) : colorKeys{{0, color}}, alphaKeys{{0, color.a}} {}

Color Gradient::Evaluate(float time) const {
    Color result{1, 1, 1, 1};
    if (!colorKeys.empty()) {
        auto [a, b, t] = Around(colorKeys, time);
        result = Color::Lerp(a.color, b.color, t);
    }
    result.a = 1;
    if (!alphaKeys.empty()) {
        auto [a, b, t] = Around(alphaKeys, time);
        result.a = a.alpha + (b.alpha - a.alpha) * t;
    }
    return result;
}

bool FieldCodec<Gradient>::Read(const Json& v, Gradient& out, LoadContext& c) {
    if (!v.is_object()) {
        Color color;
        if (!ReadField(v, color, c)) return false;
        out = Gradient(color);
        return true;
    }
    // Cleared, not replaced: a reused gradient keeps its lists' memory.
    out.colorKeys.clear();
    out.alphaKeys.clear();
    bool ok = true;
    // The read stands before "&& ok" so that a failure in one list doesn't skip the other, and
    // both report their errors.
    if (v.contains("colors")) ok = ReadKeys(v["colors"], out.colorKeys, &Gradient::ColorKey::color, c) && ok;
    if (v.contains("alphas")) ok = ReadKeys(v["alphas"], out.alphaKeys, &Gradient::AlphaKey::alpha, c) && ok;
    return ok;
}

}  // namespace engine
