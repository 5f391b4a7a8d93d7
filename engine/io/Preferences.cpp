#include "engine/io/Preferences.h"

#include <SDL.h>

#include <cmath>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/io/BrowserStorage.h"
#endif

namespace engine {

namespace {

std::unique_ptr<PreferencesStore>& Current() {
    static std::unique_ptr<PreferencesStore> store = std::make_unique<PreferencesStore>();
    return store;
}

std::set<std::string, std::less<>>& KeysWarnedOutOfRange() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

}  // namespace

PreferencesStore& Preferences::Store() { return *Current(); }

// The old store finishes its saves and lets go of its folder before the new one opens it.
void Preferences::Replace(std::unique_ptr<PreferencesStore> store) {
    Current().reset();
    Current() = std::move(store);
    KeysWarnedOutOfRange().clear();
}

void Preferences::Open(const std::filesystem::path& folder) {
    Current().reset();
    Replace(std::make_unique<PreferencesStore>(folder / "prefs.json"));
}

void Preferences::OpenInMemory() { Replace(std::make_unique<PreferencesStore>()); }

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

std::filesystem::path Preferences::DataFolder() {
    const auto& file = Store().File();
    return file ? FolderOf(*file) : std::filesystem::path();
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
float Preferences::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
float Preferences::GetFloatInRange(std::string_view key, float defaultValue, float minimum, float maximum) {
    const float value = Store().GetFloat(key, defaultValue);
    if (std::isfinite(value) && value >= minimum && value <= maximum) return value;
    if (KeysWarnedOutOfRange().emplace(key).second) {
        std::ostringstream text;
        text << "Preferences: key \"" << key << "\" holds " << value << ", outside " << minimum << ".." << maximum
             << "; using " << defaultValue;
        Log::Warning(text.str());
    }
    return defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string defaultValue) {
    return Store().GetString(key, std::move(defaultValue));
}
void Preferences::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Preferences::SetString(std::string_view key, std::string value) { Store().SetString(key, std::move(value)); }
bool Preferences::HasKey(std::string_view key) { return Store().HasKey(key); }
void Preferences::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Preferences::DeleteAll() { Store().DeleteAll(); }
#ifdef __EMSCRIPTEN__
namespace {

bool saveQueued = false;

// The browser build has no thread to write on: the file is written here, and its copy to the
// page's storage started.
bool SaveNow() {
    saveQueued = false;
    bool saved = Current()->Save();
    if (saved) BrowserStorage::Sync();
    return saved;
}

void SaveQueued(void*) {
    if (saveQueued) SaveNow();
}

}  // namespace

// The save waits until the frame that asked for it is over, and the saves asked for meanwhile
// go with it: encoding and writing the file never lengthens a frame.
bool Preferences::Save() {
    if (!saveQueued) {
        saveQueued = true;
        emscripten_async_call(SaveQueued, nullptr, 0);
    }
    return true;
}
bool Preferences::Flush() {
    if (saveQueued) SaveNow();
    return Store().Flush();
}
#else
bool Preferences::Save() { return Store().Save(); }
bool Preferences::Flush() { return Store().Flush(); }
#endif
bool Preferences::TakeSaveFailureNotice() { return Store().TakeSaveFailureNotice(); }

}  // namespace engine
