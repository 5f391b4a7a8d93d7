#pragma once
// The menu's record of one level and the stored progress values of a level.
#include <cstdint>

#include "engine/core/Registry.h"
#include "game/core/GameController.h"

// The same numbers are stored under "parkourLevelProgress_"/"killerLevelProgress_" + index.
enum class LevelButtonProgress : int32_t { locked = 0, unlocked = 1, completed = 2 };

template <>
struct engine::EnumNames<LevelType> {
    static constexpr std::array<std::pair<std::string_view, LevelType>, 2> values{
        {{"parkour", LevelType::parkour}, {"killer", LevelType::killer}}};
};

struct LevelInfo {
    LevelType type = LevelType::parkour;
    int32_t firstPassReward = 0;
    int32_t otherPassReward = 0;  // carried only: the later-pass reward follows from firstPassReward

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("type", &LevelInfo::type)
            .Add("firstPassReward", &LevelInfo::firstPassReward)
            .Add("otherPassReward", &LevelInfo::otherPassReward);
    }
};
