#pragma once
// Settings of the game that are not preferences (web addresses): content/settings.json, one
// string per key; the environment variable GAME_SETTING_<key> overrides a key (tests point
// addresses at a local server).
#include <string>

namespace engine {

class Settings {
public:
    // The value of the key, or the fallback when it is set nowhere.
    static std::string GetString(const std::string& key, const std::string& fallback = "");
};

}  // namespace engine
