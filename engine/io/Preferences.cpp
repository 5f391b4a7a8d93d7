#include "engine/io/Preferences.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/io/BrowserStorage.h"

namespace engine {

PreferencesStore& Preferences::Store() {
    static PreferencesStore store;
    return store;
}

void Preferences::Open(const std::filesystem::path& folder) { Store() = PreferencesStore(folder / "prefs.json"); }

void Preferences::OpenInMemory() { Store() = PreferencesStore(); }

std::filesystem::path Preferences::DefaultFolder() {
    char* path = SDL_GetPrefPath("Velkor", "RagdollGame");
    if (!path) {
        Log::Warning(std::string("Preferences: no user data folder (") + SDL_GetError() + "), using ./prefs");
        return "./prefs";
    }
    std::filesystem::path folder(path);
    SDL_free(path);
    // SDL ends the path with a separator; drop it so the folder compares equal to its plain spelling.
    return folder.has_filename() ? folder : folder.parent_path();
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
float Preferences::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Preferences::GetString(std::string_view key, std::string defaultValue) {
    return Store().GetString(key, std::move(defaultValue));
}
void Preferences::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Preferences::SetString(std::string_view key, std::string value) { Store().SetString(key, std::move(value)); }
bool Preferences::HasKey(std::string_view key) { return Store().HasKey(key); }
void Preferences::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Preferences::DeleteAll() { Store().DeleteAll(); }
bool Preferences::Save() {
    bool saved = Store().Save();
    if (saved) BrowserStorage::Sync();
    return saved;
}

}  // namespace engine
