#pragma once
// A root limb is the base of the joint chain: no hinge of its own, never driven.
#include <array>
#include <cstdint>

#include "engine/core/Registry.h"

namespace SARSystem {

enum class SARLimbType : int32_t { moveable = 0, root = 1 };

}  // namespace SARSystem

template <>
struct engine::EnumNames<SARSystem::SARLimbType> {
    static constexpr std::array<std::pair<std::string_view, SARSystem::SARLimbType>, 2> values{
        {{"moveable", SARSystem::SARLimbType::moveable}, {"root", SARSystem::SARLimbType::root}}};
};
