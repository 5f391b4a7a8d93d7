/*
 * Looks a setting up in the environment first, then in content/settings.json, and otherwise
 * returns the caller's fallback; the file is read and parsed again on each call the environment
 * does not answer.
 */
#include "engine/io/Settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    if (const char* value = std::getenv(("GAME_SETTING_" + key).c_str())) return value;
    auto text = Resources::ReadText(Resources::ContentDir() / "settings.json");
    if (!text) return fallback;
    // With exceptions off, malformed text gives a discarded value, which the is_object() test
    // turns away.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Log::Warning("content/settings.json is not a JSON object: its settings are not used");
        return fallback;
    }
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace engine
