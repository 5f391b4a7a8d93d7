#pragma once
// Packaged resources by path ("Sounds/click", "Particles/Blood"): authored files under the
// content folder, and files generated at build time under the generated folder.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Resources {
public:
    // Defaults come from the environment (GAME_CONTENT_DIR, GAME_GENERATED_DIR).
    static void SetRoots(std::filesystem::path content, std::filesystem::path generated);
    static const std::filesystem::path& ContentDir();
    static const std::filesystem::path& GeneratedDir();

    // The file of a resource path with one of the extensions, authored first, then generated.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);
    static std::optional<std::string> ReadText(const std::filesystem::path& file);

    // Loads each (type, path) once; a failed load (null) is remembered too, so it logs once.
    template <class T>
    static std::shared_ptr<T> Cached(const std::string& path, const std::function<std::shared_ptr<T>()>& load) {
        // Found without copying the path: effects look their sprites up all the time.
        auto& cache = Cache()[std::type_index(typeid(T))];
        if (auto it = cache.find(path); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> loaded = load();
        Cache()[std::type_index(typeid(T))][path] = loaded;
        return loaded;
    }
    static void UnloadAll() { Cache().clear(); }

private:
    using TypeCache = std::map<std::string, std::shared_ptr<void>, std::less<>>;
    static std::map<std::type_index, TypeCache>& Cache();
};

}  // namespace engine
