// The preferences file: any bytes load; what was loaded saves and reloads to the same values.
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

// Values compare bit for bit, so NaN equals NaN and -0 differs from 0.
bool SameValue(const engine::PreferencesStore::Value& a, const engine::PreferencesStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    // On tmpfs where there is one: the store flushes every write.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::atexit([] { fs::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder / "prefs.json";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path(), ignored);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::PreferencesStore::Values loaded;
    {
        engine::PreferencesStore store(file);
        loaded = store.AllValues();
        if (!store.Save() || !store.Flush()) std::abort();
    }
    {
        // One store at a time: a second one would find the folder locked.
        const engine::PreferencesStore reloaded(file);
        const engine::PreferencesStore::Values& again = reloaded.AllValues();
        // Keys that are not valid UTF-8 are mended on save; everything else comes back exactly.
        if (again.size() > loaded.size()) std::abort();
        for (const auto& [key, value] : loaded) {
            const auto found = again.find(key);
            if (found != again.end() && !SameValue(value, found->second)) std::abort();
        }
    }
    engine::PreferencesStore::Values mendedOnce;
    {
        engine::PreferencesStore store(file);
        if (!store.Save() || !store.Flush()) std::abort();
        mendedOnce = store.AllValues();
    }
    const engine::PreferencesStore third(file);
    if (third.AllValues().size() != mendedOnce.size()) std::abort();
    for (const auto& [key, value] : mendedOnce) {
        const auto found = third.AllValues().find(key);
        if (found == third.AllValues().end() || !SameValue(value, found->second)) std::abort();
    }
    return 0;
}
