#pragma once
// The stunt poses of the stick figure. Each member's name is the name of an animator state of
// the figure's stunt layer, played by that exact name.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Registry.h"

enum class Stunt : int32_t {
    stretch = 0,  // every jump
    frontflip = 1,
    star = 2,
    elbows_back = 3,
    butterfly = 4,
    butterfly_2 = 5,
    backflip = 6,
    superman = 7,
    ninja = 8,
    leg_grab = 9,
    rock = 10,
    twerk = 11,
    weak_0 = 12,  // a failed jump
};

template <>
struct engine::EnumNames<Stunt> {
    static constexpr std::array<std::pair<std::string_view, Stunt>, 13> values{{
        {"stretch", Stunt::stretch},
        {"frontflip", Stunt::frontflip},
        {"star", Stunt::star},
        {"elbows_back", Stunt::elbows_back},
        {"butterfly", Stunt::butterfly},
        {"butterfly_2", Stunt::butterfly_2},
        {"backflip", Stunt::backflip},
        {"superman", Stunt::superman},
        {"ninja", Stunt::ninja},
        {"leg_grab", Stunt::leg_grab},
        {"rock", Stunt::rock},
        {"twerk", Stunt::twerk},
        {"weak_0", Stunt::weak_0},
    }};
};

// The member of that exact name, or nothing.
inline std::optional<Stunt> StuntFromName(std::string_view name) {
    for (auto& [memberName, stunt] : engine::EnumNames<Stunt>::values)
        if (memberName == name) return stunt;
    return std::nullopt;
}
