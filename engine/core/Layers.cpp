/*
 * Keeps one process-wide table of layer names and, for each layer, a 16-bit row whose set bits are
 * the layers it collides with. The first lookup loads it from layers.json through Get, and Reload
 * builds it anew in the same place. Lookups turn a name into its index, and that index picks both
 * the row in collide and the bit in a mask.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

bool loaded = false;

}  // namespace

Layers::Table& Layers::Mutable() {
    static Table table;
    return table;
}

void Layers::Reload() {
    Table& table = Mutable();
    table = Table{};
    table.names = {"Default"};
    table.collide.fill(0xFFFF);
    // Set before parsing, since NameToLayer below goes through Get, which would otherwise call
    // Reload again without end.
    loaded = true;
    auto file = Resources::ContentDir() / "layers.json";
    auto text = Resources::ReadText(file);
    if (!text) {
        Log::Warning("No layer table at " + file.string() + ": every object is on Default");
        return;
    }
    try {
        auto json = nlohmann::json::parse(*text);
        table.names.clear();
        for (auto& name : json.at("layers")) table.names.push_back(name.get<std::string>());
        // Names past the sixteenth are dropped, so an index from NameToLayer always fits collide
        // and a 16-bit row.
        if (table.names.size() > count) table.names.resize(count);
        for (auto& pair : json.value("ignore", nlohmann::json::array())) {
            int a = NameToLayer(pair.at(0).get<std::string>());
            int b = NameToLayer(pair.at(1).get<std::string>());
            if (a < 0 || b < 0) continue;
            // Both rows change to keep the relation symmetric: for layers 1 and 3, row 1 loses bit
            // 3 and row 3 loses bit 1.
            table.collide[a] &= ~(1u << b);
            table.collide[b] &= ~(1u << a);
        }
    } catch (const std::exception& e) {
        Log::Error("Layer table " + file.string() + " is malformed: " + e.what());
        table.names = {"Default"};
        table.collide.fill(0xFFFF);
    }
}

const Layers::Table& Layers::Get() {
    if (!loaded) Reload();
    return Mutable();
}

int Layers::NameToLayer(std::string_view name) {
    const auto& names = Get().names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::LayerToName(int layer) {
    const auto& names = Get().names;
    return layer >= 0 && layer < static_cast<int>(names.size()) ? names[layer] : std::string();
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

bool Layers::Collide(int a, int b) {
    if (a < 0 || b < 0 || a >= count || b >= count) return false;
    return (Get().collide[a] >> b) & 1u;
}

uint16_t Layers::CollisionMask(int layer) {
    return layer >= 0 && layer < count ? Get().collide[layer] : 0;
}

}  // namespace engine
