#pragma once
// The process-wide preferences store the game reads and writes. An in-memory store is in place
// before Open, so code that runs early reads defaults instead of failing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/PreferencesStore.h"

namespace engine {

class Preferences {
public:
    // Loads "prefs.json" in `folder`; later saves write there.
    static void Open(const std::filesystem::path& folder);
    // A fresh empty store that never touches disk.
    static void OpenInMemory();
    // The user's data folder for this game, or "./prefs" when the platform offers none.
    static std::filesystem::path DefaultFolder();
    // The folder the open store lives in: the app's data folder for other files too. Empty
    // while the store is in memory only.
    static std::filesystem::path DataFolder();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    // For values that feed physics or timing: a stored value that is not finite or lies outside
    // [minimum, maximum] gives the default, with one warning per key and run.
    static float GetFloatInRange(std::string_view key, float defaultValue, float minimum, float maximum);
    static std::string GetString(std::string_view key, std::string defaultValue = "");
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Queues a write; the file is written on a worker thread (see PreferencesStore), in the
    // browser once the frame is over.
    static bool Save();
    // Waits for queued writes; the game calls it before it exits.
    static bool Flush();
    // True once after the first save that failed, so the player can be told.
    static bool TakeSaveFailureNotice();

private:
    static PreferencesStore& Store();
    static void Replace(std::unique_ptr<PreferencesStore> store);
};

}  // namespace engine
