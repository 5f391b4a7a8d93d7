#include "engine/io/PreferencesStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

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
constexpr const char* replacementCharacter = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!IsContinuation(byte(at + i))) return 0;
    return length;
}

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            result += replacementCharacter;
            ++at;
        } else {
            result.append(text, at, length);
            at += length;
        }
    }
    return result;
}

bool IsBareTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
}

// A bare word of the file: numbers that no float holds (1e400) and NaN or Infinity literals
// become null, so that one bad value costs its key only; anything else stays for the parser.
std::string RepairToken(const std::string& token) {
    if (token == "true" || token == "false" || token == "null") return token;
    char* end = nullptr;
    const double number = std::strtod(token.c_str(), &end);
    const bool whole = end == token.c_str() + token.size() && token.find_first_of("xXpP") == std::string::npos;
    if (whole && !std::isfinite(number)) return "null";
    return token;
}

// Mends what must not cost the whole store: bytes that are not UTF-8 inside strings and
// numbers out of every range. The result goes to the JSON parser, which judges the rest.
std::string RepairText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '"') {
            size_t end = at + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end, text.size());
            result += '"';
            result += ValidUtf8(std::string_view(text).substr(at + 1, end - at - 1));
            if (end < text.size()) result += '"';
            at = end + 1;
        } else if (IsBareTokenChar(text[at])) {
            size_t end = at;
            while (end < text.size() && IsBareTokenChar(text[end])) ++end;
            result += RepairToken(text.substr(at, end - at));
            at = end;
        } else {
            result += text[at++];
        }
    }
    return result;
}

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

// Whole numbers in range, also when written with a fraction part of zero (5000.0).
std::optional<int32_t> DecodeInt(const json& value) {
    if (!value.is_number()) return std::nullopt;
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(number);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(number);
        }
        return std::nullopt;
    }
    const double number = value.get<double>();
    if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max() &&
        std::trunc(number) == number) {
        return static_cast<int32_t>(number);
    }
    return std::nullopt;
}

std::optional<PreferencesStore::Value> DecodeValue(const std::string& section, const json& value) {
    if (section == intsSection) return DecodeInt(value);
    if (section == floatsSection) return DecodeFloat(value);
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

struct Decoded {
    std::optional<PreferencesStore::Values> values;  // nullopt when the text is not a store at all
    std::string reason;
    std::vector<std::string> warnings;  // one per section or key that was dropped
};

void DecodeSection(const std::string& section, const json& entries, Decoded& decoded) {
    for (const auto& [key, entry] : entries.items()) {
        std::optional<PreferencesStore::Value> value = DecodeValue(section, entry);
        if (!value) {
            decoded.warnings.push_back("key \"" + key + "\" holds " + entry.dump(-1, ' ', false, json::error_handler_t::replace) +
                                       ", which is not a value of section \"" + section + "\"");
        } else if (!decoded.values->emplace(key, std::move(*value)).second) {
            decoded.warnings.push_back("key \"" + key + "\" appears in two sections; kept the first");
        }
    }
}

Decoded Decode(const std::string& text) {
    Decoded decoded;
    json document;
    try {
        document = json::parse(RepairText(text));
    } catch (const json::exception& error) {
        decoded.reason = error.what();
        return decoded;
    }
    if (!document.is_object()) {
        decoded.reason = "the top level is not an object";
        return decoded;
    }
    decoded.values.emplace();
    // Sections in a fixed order, so the key kept from two sections does not depend on the file.
    for (const char* section : {intsSection, floatsSection, stringsSection}) {
        const auto found = document.find(section);
        if (found == document.end()) continue;
        if (found->is_object()) {
            DecodeSection(section, *found, decoded);
        } else {
            decoded.warnings.push_back(std::string("section \"") + section + "\" is not an object");
        }
    }
    for (const auto& [section, entries] : document.items()) {
        if (section != intsSection && section != floatsSection && section != stringsSection) {
            decoded.warnings.push_back("unknown section \"" + section + "\"");
        }
    }
    return decoded;
}

// Keys and strings are valid UTF-8 by now (see ValuesToWrite).
std::string Encode(const PreferencesStore::Values& values) {
    json document = {{intsSection, json::object()}, {floatsSection, json::object()}, {stringsSection, json::object()}};
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<int32_t>(&value)) document[intsSection][key] = *number;
        if (const auto* number = std::get_if<float>(&value)) document[floatsSection][key] = EncodeFloat(*number);
        if (const auto* text = std::get_if<std::string>(&value)) document[stringsSection][key] = *text;
    }
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

struct FileRead {
    bool exists = false;
    std::string openError;  // the file is there but could not be opened
    std::string readError;  // it was opened but could not be read whole
    std::string text;
};

FileRead ReadFile(const fs::path& file) {
    FileRead result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.exists = errno != ENOENT && errno != ENOTDIR;  // ENOTDIR: a file stands where a folder would
        if (result.exists) result.openError = std::strerror(errno);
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
            result.readError = DescribeError("reading it", errno);
            break;
        }
    }
    ::close(fd);
    return result;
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

// Temporary files of saves that were cut short; only the holder of the folder's lock removes
// them, as another copy's may be in flight.
void RemoveLeftoverTempFiles(const fs::path& file) {
    const std::string prefix = TempPrefixFor(file);
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(FolderOf(file), code)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(code)) continue;
        if (::unlink(entry.path().c_str()) == 0) {
            Log::Info("Preferences: removed " + entry.path().string() + " left by an interrupted save");
        }
    }
}

}  // namespace

// Writes snapshots of the store on a thread of its own. A snapshot queued while another is
// being written replaces any older queued one: only the newest state is worth writing.
class PreferencesWriter {
public:
    explicit PreferencesWriter(fs::path file) : file(std::move(file)) {}
    ~PreferencesWriter() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Submit(PreferencesStore::Values snapshot) {
        std::unique_lock lock(mutex);
        pending = std::move(snapshot);
        if (!thread.joinable() && !withoutThreads) {
            try {
                thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                withoutThreads = true;  // a platform without threads: write on the caller's
            }
        }
        if (withoutThreads) {
            WritePending(lock);
            return;
        }
        lock.unlock();
        wake.notify_all();
    }

    bool Flush() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return !pending && !busy; });
        return lastWriteOk;
    }

    bool TakeFailureNotice() {
        std::lock_guard lock(mutex);
        return std::exchange(failureNotice, false);
    }

    void SetAfterSaveHook(std::function<void(const fs::path&)> hook) {
        std::lock_guard lock(mutex);
        afterSave = std::move(hook);
    }

private:
    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending || stopping; });
            if (!pending) return;  // stopping, and every queued save is written
            WritePending(lock);
        }
    }

    // Writes the queued snapshot; the lock is held on entry and on return, but not while writing.
    void WritePending(std::unique_lock<std::mutex>& lock) {
        PreferencesStore::Values snapshot = std::move(*pending);
        pending.reset();
        busy = true;
        auto hook = afterSave;
        lock.unlock();
        const std::string error = WriteFileAtomically(file, Encode(snapshot));
        if (error.empty() && hook) hook(file);
        if (!error.empty()) Log::Error("Preferences: could not save " + file.string() + ": " + error);
        lock.lock();
        busy = false;
        lastWriteOk = error.empty();
        if (!lastWriteOk && !failureNoticeGiven) failureNotice = failureNoticeGiven = true;
        idle.notify_all();
    }

    const fs::path file;
    std::mutex mutex;
    std::condition_variable wake;  // a snapshot is queued, or the writer stops
    std::condition_variable idle;  // nothing queued and nothing being written
    std::optional<PreferencesStore::Values> pending;
    bool busy = false;
    bool stopping = false;
    bool withoutThreads = false;
    bool lastWriteOk = true;
    bool failureNotice = false;
    bool failureNoticeGiven = false;
    std::function<void(const fs::path&)> afterSave;
    std::thread thread;  // last: it starts after the members it uses
};

PreferencesStore::PreferencesStore() = default;

PreferencesStore::PreferencesStore(std::filesystem::path file) : file(std::move(file)) { Load(); }

PreferencesStore::~PreferencesStore() {
    // A failed write is tried once more at exit with everything the store holds now.
    if (writer && !writer->Flush()) writer->Submit(ValuesToWrite());
    writer.reset();
    if (lockFd >= 0) ::close(lockFd);
}

// An advisory lock on the data folder: false when another copy of the game holds it.
bool PreferencesStore::TakeLock() {
    const fs::path folder = FolderOf(*file);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    lockFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd < 0) return true;  // no folder to lock: saving will say what is wrong
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(lockFd);
    lockFd = -1;
    return errno != EWOULDBLOCK;
}

void PreferencesStore::Load() {
    if (!TakeLock()) {
        writable = false;
        Log::Warning("Preferences: another copy of the game is using " + FolderOf(*file).string() +
                     "; this one keeps its progress in memory only");
    } else {
        RemoveLeftoverTempFiles(*file);
    }

    FileRead read = ReadFile(*file);
    if (!read.exists) return;
    if (!read.openError.empty()) {
        writable = false;
        Log::Warning("Preferences file " + file->string() + " can not be opened (" + read.openError +
                     "); playing with defaults in memory and leaving the file as it is");
        return;
    }
    Decoded decoded;
    if (read.readError.empty()) decoded = Decode(read.text);
    if (!decoded.values) {
        if (writable) {
            MoveAside(*file, read.readError.empty() ? decoded.reason : read.readError);
        } else {
            Log::Warning("Preferences file " + file->string() + " is unreadable; playing with defaults in memory");
        }
        return;
    }
    values = std::move(*decoded.values);
    for (const std::string& warning : decoded.warnings) {
        Log::Warning("Preferences file " + file->string() + ": dropped " + warning);
    }
}

// A copy of the values whose keys and strings are valid UTF-8 (JSON can hold nothing else),
// without a key that would read back as another once mended.
PreferencesStore::Values PreferencesStore::ValuesToWrite() {
    Values written;
    for (const auto& [key, value] : values) {
        Value mended = value;
        if (auto* text = std::get_if<std::string>(&mended)) *text = ValidUtf8(*text);
        std::string validKey = ValidUtf8(key);
        if (validKey == key || values.find(validKey) == values.end()) {
            if (written.emplace(std::move(validKey), std::move(mended)).second) continue;
        }
        if (warnedKeys.insert(key).second) {
            Log::Warning("Preferences: not saving key \"" + ValidUtf8(key) +
                         "\": it is not valid UTF-8 and reads as another key once mended");
        }
    }
    return written;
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
    if (!writable) return false;
    if (!writer) writer = std::make_unique<PreferencesWriter>(*file);
    writer->Submit(ValuesToWrite());
    return true;
}

bool PreferencesStore::Flush() { return writer ? writer->Flush() : writable; }

bool PreferencesStore::TakeSaveFailureNotice() { return writer && writer->TakeFailureNotice(); }

void PreferencesStore::SetAfterSaveHook(std::function<void(const std::filesystem::path&)> hook) {
    if (!file || !writable) return;
    if (!writer) writer = std::make_unique<PreferencesWriter>(*file);
    writer->SetAfterSaveHook(std::move(hook));
}

}  // namespace engine
