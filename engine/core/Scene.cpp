/*
 * Resolves a slash-separated path by matching its first name to a root and its remainder below
 * that root.
 */
#include "engine/core/Scene.h"

namespace engine {

SceneObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& root : roots) {
        if (root->name != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        // A miss here moves on to the next root with the same name.
        if (SceneObject* found = root->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace engine
