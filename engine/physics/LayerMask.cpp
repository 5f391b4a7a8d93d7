/*
 * Reads a layer mask from JSON: an integer is taken as the bits themselves, while a list of names
 * sets one bit per name and fails at the first unknown one.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Layers.h"

namespace engine {

bool FieldCodec<LayerMask>::Read(const Json& v, LayerMask& out, LoadContext& c) {
    if (v.is_number_integer()) {
        out.value = v.get<uint32_t>();
        return true;
    }
    if (!v.is_array()) {
        c.Fail(c.path, "expected a list of layer names or a bit mask");
        return false;
    }
    // An empty list thus gives a mask without layers.
    out.value = 0;
    for (auto& name : v) {
        int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            c.Fail(c.path, "unknown layer " + name.dump());
            return false;
        }
        out.value |= 1u << layer;
    }
    return true;
}

}  // namespace engine
