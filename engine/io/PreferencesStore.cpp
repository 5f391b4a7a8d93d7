#include "engine/io/PreferencesStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

// File format: one object per value type, each mapping keys to values, e.g.
//   { "floats": { "musicVolume": 0.5 }, "ints": { "money": 500 }, "strings": { "currentLevel": "Parkour_0" } }
// Floats are written as the exact double of the float32, so they read back bit-identical;
// JSON has no NaN or infinity, so those are written as the strings "nan", "inf" and "-inf".

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* intsSection = "ints";
constexpr const char* floatsSection = "floats";
constexpr const char* stringsSection = "strings";

std::string Describe(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Beside the file, so the final rename stays within one filesystem.
fs::path TempPathFor(const fs::path& file) { return file.string() + ".tmp"; }

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

json EncodeFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return static_cast<double>(value);
}

std::optional<float> DecodeFloat(const json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        if (std::fabs(number) <= FLT_MAX) return static_cast<float>(number);
        return std::nullopt;
    }
    if (value == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (value == "inf") return std::numeric_limits<float>::infinity();
    if (value == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

std::optional<int32_t> DecodeInt(const json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(number);
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(number);
        }
    }
    return std::nullopt;
}

std::optional<PreferencesStore::Value> DecodeValue(const std::string& section, const json& value) {
    if (section == intsSection) return DecodeInt(value);
    if (section == floatsSection) return DecodeFloat(value);
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

// The values of a file's text, or nullopt with the reason in `reason`.
std::optional<PreferencesStore::Values> Decode(const std::string& text, std::string& reason) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        reason = error.what();
        return std::nullopt;
    }
    if (!document.is_object()) {
        reason = "the top level is not an object";
        return std::nullopt;
    }
    PreferencesStore::Values values;
    for (const auto& [section, entries] : document.items()) {
        if (section != intsSection && section != floatsSection && section != stringsSection) {
            reason = "unknown section \"" + section + "\"";
            return std::nullopt;
        }
        if (!entries.is_object()) {
            reason = "section \"" + section + "\" is not an object";
            return std::nullopt;
        }
        for (const auto& [key, entry] : entries.items()) {
            std::optional<PreferencesStore::Value> value = DecodeValue(section, entry);
            if (!value) {
                reason = "key \"" + key + "\" holds a value that is not of section \"" + section + "\"";
                return std::nullopt;
            }
            if (!values.emplace(key, std::move(*value)).second) {
                reason = "key \"" + key + "\" appears in two sections";
                return std::nullopt;
            }
        }
    }
    return values;
}

std::string Encode(const PreferencesStore::Values& values) {
    json document = {{intsSection, json::object()}, {floatsSection, json::object()}, {stringsSection, json::object()}};
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<int32_t>(&value)) document[intsSection][key] = *number;
        if (const auto* number = std::get_if<float>(&value)) document[floatsSection][key] = EncodeFloat(*number);
        if (const auto* text = std::get_if<std::string>(&value)) document[stringsSection][key] = *text;
    }
    // Bytes that are not UTF-8 cannot be written as JSON; they become U+FFFD instead of failing the save.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

struct FileRead {
    bool exists = false;
    std::string text;
    std::string error;  // empty when the whole file was read
};

FileRead ReadFile(const fs::path& file) {
    FileRead result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.exists = errno != ENOENT;
        if (result.exists) result.error = Describe("opening it", errno);
        return result;
    }
    result.exists = true;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            result.text.append(buffer, static_cast<size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            result.error = Describe("reading it", errno);
            break;
        }
    }
    ::close(fd);
    return result;
}

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count == 0) errno = EIO;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// Makes the rename itself durable.
std::string SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Describe("opening folder " + folder.string(), errno);
    std::string error;
    if (::fsync(fd) != 0) error = Describe("flushing folder " + folder.string(), errno);
    ::close(fd);
    return error;
}

// Writes a temporary file, flushes it and renames it over `file`, so that `file` holds either its
// old or its new content at every moment. Returns the reason of a failure, or an empty string.
std::string WriteAtomically(const fs::path& file, const std::string& text) {
    const fs::path folder = FolderOf(file);
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) return "creating folder " + folder.string() + ": " + code.message();

    const fs::path temp = TempPathFor(file);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Describe("creating " + temp.string(), errno);
    std::string error;
    if (!WriteAll(fd, text)) {
        error = Describe("writing " + temp.string(), errno);
    } else if (::fsync(fd) != 0) {
        error = Describe("flushing " + temp.string(), errno);
    }
    if (::close(fd) != 0 && error.empty()) error = Describe("closing " + temp.string(), errno);
    if (error.empty() && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = Describe("renaming " + temp.string() + " to " + file.string(), errno);
    }
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    // The new content is in place; a failure here only means it may not survive a power cut.
    return SyncFolder(folder);
}

// The first "<file>.corrupt-N" that does not exist yet, so an earlier backup is never overwritten.
fs::path FreeBackupPath(const fs::path& file) {
    for (int number = 1;; ++number) {
        fs::path backup = file.string() + ".corrupt-" + std::to_string(number);
        std::error_code code;
        if (!fs::exists(fs::symlink_status(backup, code))) return backup;
    }
}

void MoveAside(const fs::path& file, const std::string& reason) {
    const std::string start = "Preferences file " + file.string() + " is unreadable (" + reason + ")";
    const fs::path backup = FreeBackupPath(file);
    if (::rename(file.c_str(), backup.c_str()) == 0) {
        Log::Warning(start + "; moved it to " + backup.string() + " and starting empty");
    } else {
        Log::Warning(start + "; could not move it aside (" + std::strerror(errno) + "), starting empty");
    }
}

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file) : file(std::move(file)) { Load(); }

void PreferencesStore::Load() {
    // A temporary file is only ever complete once renamed; one still there is from an interrupted save.
    const fs::path temp = TempPathFor(*file);
    if (::unlink(temp.c_str()) == 0) {
        Log::Info("Preferences: removed " + temp.string() + " left by an interrupted save");
    }

    FileRead read = ReadFile(*file);
    if (!read.exists) return;
    std::string reason = read.error;
    if (reason.empty()) {
        if (std::optional<Values> decoded = Decode(read.text, reason)) {
            values = std::move(*decoded);
            return;
        }
    }
    MoveAside(*file, reason);
}

template <typename T>
const T* PreferencesStore::Find(std::string_view key) const {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const int32_t* value = Find<int32_t>(key);
    return value ? *value : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string defaultValue) const {
    if (const std::string* value = Find<std::string>(key)) return *value;
    return defaultValue;
}

void PreferencesStore::Set(std::string_view key, Value value) {
    const auto found = values.find(key);
    if (found == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        found->second = std::move(value);
    }
}

void PreferencesStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void PreferencesStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferencesStore::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

bool PreferencesStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PreferencesStore::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    if (found != values.end()) values.erase(found);
}

void PreferencesStore::DeleteAll() { values.clear(); }

bool PreferencesStore::Save() {
    if (!file) return true;
    const std::string error = WriteAtomically(*file, Encode(values));
    if (error.empty()) return true;
    Log::Error("Preferences: could not save " + file->string() + ": " + error);
    return false;
}

}  // namespace engine
