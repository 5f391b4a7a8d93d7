#pragma once
// Named layers (at most 16) and which pairs of them collide, from content/layers.json:
//   {"layers": ["Default", "Player", ...], "ignore": [["Player", "Player"], ...]}
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
public:
    static constexpr int count = 16;

    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    // A mask of the named layers; unknown names are skipped.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static bool Collide(int a, int b);
    static uint16_t CollisionMask(int layer);

    static void Reload();

private:
    struct Table {
        std::vector<std::string> names;
        std::array<uint16_t, count> collide{};
    };
    static const Table& Get();
    static Table& Mutable();
};

}  // namespace engine
