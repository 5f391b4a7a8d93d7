#pragma once
// A colour over 0..1: colour keys and alpha keys, each blended linearly between its keys
// and held beyond the first and last.
//
// Authored as a colour ("#RRGGBBAA", [r, g, b, a]) or an object:
//   {"colors": [[0, "#FF0000"], [1, "#0000FF"]], "alphas": [[0, 1], [1, 0]]}
// No colour keys means white, no alpha keys means opaque.
#include "engine/core/Color.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Registry.h"

namespace engine {

class Gradient {
public:
    struct ColorKey {
        float time = 0;
        Color color;  // its alpha is ignored
    };
    struct AlphaKey {
        float time = 0;
        float alpha = 1;
    };

    Gradient() = default;
    explicit Gradient(Color color);

    Color Evaluate(float time) const;

    // Sorted by time; from the object memory, as effects read a gradient for every burst.
    ObjectVector<ColorKey> colorKeys;
    ObjectVector<AlphaKey> alphaKeys;
};

template <>
struct FieldCodec<Gradient> {
    static bool Read(const Json& v, Gradient& out, LoadContext& c);
};

}  // namespace engine
