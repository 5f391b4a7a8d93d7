#pragma once
// A loaded scene: its name, build index and root objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

struct Scene {
    std::string name;
    int buildIndex = -1;
    std::vector<std::unique_ptr<SceneObject>> roots;

    // A root object, or a descendant by path ("Player/ragdoll/spine0"); null when absent.
    SceneObject* Find(std::string_view path) const;
};

}  // namespace engine
