#include "engine/core/Resources.h"

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

std::filesystem::path FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

struct Roots {
    std::filesystem::path content = FromEnvironment("GAME_CONTENT_DIR", "content");
    std::filesystem::path generated = FromEnvironment("GAME_GENERATED_DIR", "generated");
};
Roots& TheRoots() {
    static Roots roots;
    return roots;
}

}  // namespace

void Resources::SetRoots(std::filesystem::path content, std::filesystem::path generated) {
    TheRoots().content = std::move(content);
    TheRoots().generated = std::move(generated);
    UnloadAll();
}

const std::filesystem::path& Resources::ContentDir() { return TheRoots().content; }
const std::filesystem::path& Resources::GeneratedDir() { return TheRoots().generated; }

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
    // Resource paths are the game's own names: nothing may climb out of the roots.
    std::filesystem::path relative(path);
    for (auto& part : relative)
        if (part == "..") return std::nullopt;
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& root : {ContentDir(), GeneratedDir()})
        for (std::string_view extension : extensions) {
            std::filesystem::path file = root / relative;
            file += std::string(extension);
            std::error_code error;
            if (std::filesystem::is_regular_file(file, error)) return file;
        }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(const std::filesystem::path& file) {
    // Read in large blocks: copying the file through the stream's buffer goes a character at a
    // time, which costs the browser build a tenth of a second per level.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    constexpr size_t block = 1 << 16;
    std::string text;
    for (size_t filled = 0;; filled = text.size()) {
        text.resize(filled + block);
        in.read(text.data() + filled, static_cast<std::streamsize>(block));
        text.resize(filled + static_cast<size_t>(in.gcount()));
        if (!in) return text;
    }
}

std::map<std::type_index, Resources::TypeCache>& Resources::Cache() {
    static std::map<std::type_index, TypeCache> cache;
    return cache;
}

}  // namespace engine
