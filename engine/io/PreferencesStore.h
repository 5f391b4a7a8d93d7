#pragma once
// A flat key-value store of int32, float32 and string values, kept in one JSON file.
// Reads never fail: a missing key, or a key holding another type, gives the caller's default.
// Save hands a copy of the values to a worker thread, which replaces the file atomically, so a
// crash at any moment leaves the old or the new content and no save ever costs a frame. Where
// no thread can be started (a browser build without threads) the save writes at once instead.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferencesWriter;

class PreferencesStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // In memory only: Save succeeds and writes nothing.
    PreferencesStore();
    // Loads the file if present. A file that is not JSON is moved aside and the store starts
    // empty; a value that does not read as its type is dropped with a warning. A file that can
    // not be opened, or a folder another copy of the game holds, leaves the store in memory only.
    explicit PreferencesStore(std::filesystem::path file);
    // Finishes the saves in flight, retrying one that failed.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string defaultValue = "") const;

    // A set replaces the key's value and its type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);

    bool HasKey(std::string_view key) const;
    // Every key and value, for tools and checks.
    const Values& AllValues() const { return values; }
    // The file the store keeps its values in; none in memory.
    const std::optional<std::filesystem::path>& File() const { return file; }
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Queues a write of every value; saves that come while one is in flight are coalesced into
    // the newest. False when this store may not write its file (see the constructor).
    bool Save();
    // Waits until every queued save is on disk; false when the last write failed (its line is logged).
    bool Flush();
    // True once, after the first write of this store that failed: the player is told once.
    bool TakeSaveFailureNotice();
    // Called on the writing thread after each successful replace of the file, for platforms
    // whose file system needs an explicit sync (the browser's).
    void SetAfterSaveHook(std::function<void(const std::filesystem::path&)> hook);

private:
    template <typename T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void Load();
    bool TakeLock();
    Values ValuesToWrite();

    std::optional<std::filesystem::path> file;
    Values values;
    bool writable = true;
    int lockFd = -1;
    std::set<std::string, std::less<>> warnedKeys;
    std::unique_ptr<PreferencesWriter> writer;
};

}  // namespace engine
