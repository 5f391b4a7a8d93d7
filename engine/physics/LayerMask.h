#pragma once
// A set of layers, authored as a list of layer names (["Ground", "Obstacle"]) or a bit mask.
#include <cstdint>

#include "engine/core/Registry.h"

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
};

template <>
struct FieldCodec<LayerMask> {
    static bool Read(const Json& v, LayerMask& out, LoadContext& c);
};

}  // namespace engine
