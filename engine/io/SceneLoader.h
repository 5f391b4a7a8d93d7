#pragma once
// Scenes (content/scenes/NAME.json) and templates (content/templates/PATH.json) built from
// JSON through the component registry. An object:
//   {"name": "Saw", "tag": "", "layer": "Default", "active": true,
//    "position": [x, y(, z)], "rotation": degrees, "scale": s | [x, y(, z)],
//    "components": [{"type": "CircularSaw", "speed": 2}], "children": [...]}
// or an instance of a template, with the same keys plus per-child overrides:
//   {"template": "Level/Saw", "name": "Saw2", "position": [4, 0],
//    "overrides": {"blade": {"active": false, "CircularSaw": {"speed": 3}}}}
// A scene file: {"objects": [...]}. References: "@Root/child" or "@./child" (template root).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace engine {

class SceneBuilder {
public:
    // The scene of that name; null after logging the file and the failing path.
    static std::unique_ptr<Scene> BuildScene(const std::string& name, int buildIndex);
    // The scene names of content/scenes.json, in build order.
    static std::vector<std::string> ReadBuildList();

    // A live copy of a template (created and enabled before this returns), under the parent or
    // in the active scene; null after logging when the template can not be built.
    static SceneObject* Instantiate(const TemplateRef& templateRef, SceneObject* parent = nullptr,
                                    std::optional<glm::vec3> position = std::nullopt,
                                    std::optional<float> angleDegrees = std::nullopt);

    // Builds one object tree from JSON without making it live (tests, tools).
    static std::unique_ptr<SceneObject> BuildObject(const Json& json, LoadContext& context);

private:
    static std::unique_ptr<SceneObject> Build(const Json& json, LoadContext& context, int depth);
    static std::unique_ptr<SceneObject> BuildTemplate(const std::string& path, LoadContext& context, int depth);
    static bool ApplyProperties(SceneObject& object, const Json& json, LoadContext& context);
    static bool AddComponents(SceneObject& object, const Json& list, LoadContext& context);
    static bool AddChildren(SceneObject& object, const Json& list, LoadContext& context, int depth);
    static bool ApplyOverrides(SceneObject& object, const Json& overrides, LoadContext& context);
    static void Adopt(SceneObject& parent, std::unique_ptr<SceneObject> child);
};

// Free form used by the game: Instantiate(template, parent).
inline SceneObject* Instantiate(const TemplateRef& templateRef, SceneObject* parent = nullptr) {
    return SceneBuilder::Instantiate(templateRef, parent);
}

}  // namespace engine
