#pragma once
// A flat key-value store of int32, float32 and string values, kept in one JSON file.
// Reads never fail: a missing key, or a key holding another type, gives the caller's default.
// Save replaces the file atomically, so a crash at any moment leaves the old or the new content.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferencesStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // In memory only: Save succeeds and writes nothing.
    PreferencesStore() = default;
    // Loads the file if present; a corrupted file is moved aside and the store starts empty.
    explicit PreferencesStore(std::filesystem::path file);

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string defaultValue = "") const;

    // A set replaces the key's value and its type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file; false (with an error line) when the file could not be written.
    bool Save();

private:
    template <typename T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void Load();

    std::optional<std::filesystem::path> file;
    Values values;
};

}  // namespace engine
