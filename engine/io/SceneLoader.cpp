/*
 * Turns JSON scene and template files into trees of SceneObjects. Build is the recursive core: it
 * makes one object, fresh or from a template through BuildTemplate, and applies properties,
 * components, children and overrides to it in that order. BuildTemplate in turn calls Build on the
 * included file. Errors do not stop a load at once but gather in the LoadContext, which also
 * carries the current path, the limits' counters and the template root. RunDeferred resolves
 * references once the whole tree stands, and only if nothing failed. A load with an error yields
 * no scene or object.
 */
#include "engine/io/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Counts files included in one another, not parents and children: only BuildTemplate raises the
// depth. Depths 0 to 16 pass, so a chain of 17 templates loads and the next one fails.
constexpr int maxTemplateDepth = 16;
// Far beyond any authored tree, well within the stack of a debug build.
constexpr int maxNesting = 64;
// Counts calls of Build, not finished objects. An entry that instances a template counts twice,
// once for itself and once for the template's root.
constexpr int maxObjectsPerLoad = 50000;
// Positions and scales beyond this are authoring mistakes that would break the physics.
constexpr float maxCoordinate = 1e6f;

// Counts one level of object nesting for as long as it lives.
struct NestingLevel {
    // The level is taken before Build checks the limit, and the destructor gives it back on an
    // early return as well as when an exception passes through.
    explicit NestingLevel(LoadContext& context) : context(context) { ++context.nesting; }
    ~NestingLevel() { --context.nesting; }
    LoadContext& context;
};

bool WithinCoordinates(const glm::vec3& value) {
    // Written as "not within" so that NaN, for which every comparison is false, is refused too.
    // Exactly 1e6 still passes.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(value[i]) <= maxCoordinate)) return false;
    return true;
}

// A load turns every exception of the JSON library that slipped past a check into an error of
// the file, never into a crash of the game.
template <class Step>
void Guarded(LoadContext& context, Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        // The path is cut back by hand and not by destructors, so after a throw inside Build it
        // still names the place that was being read.
        context.Fail(context.path, std::string("unexpected value: ") + e.what());
    }
}

// An empty result means the error is already in the context, so callers only have to stop.
std::optional<Json> ParseFile(const std::filesystem::path& file, LoadContext& context) {
    auto text = Resources::ReadText(file);
    if (!text) {
        context.Fail("(file)", "can not be read");
        return std::nullopt;
    }
    try {
        return Json::parse(*text);
    } catch (const std::exception& e) {
        context.Fail("(file)", std::string("is not valid JSON: ") + e.what());
        return std::nullopt;
    }
}

// Parsed templates by file, kept while the file keeps its size and time: a level
// instantiates the same template many times, and a game instantiates them at run time.
std::shared_ptr<const Json> ParseTemplate(const std::filesystem::path& file, LoadContext& context) {
    struct Parsed {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const Json> json;
    };
    static std::map<std::string, Parsed, std::less<>> cache;
    // The error codes keep a missing file from throwing here; ParseFile then reports it as
    // unreadable.
    std::error_code timeError, sizeError;
    // Time and size are taken before the text is read. A file rewritten in between then differs
    // from its stored stamp at the next call and is parsed again.
    auto time = std::filesystem::last_write_time(file, timeError);
    auto size = std::filesystem::file_size(file, sizeError);
    bool known = !timeError && !sizeError;
    const std::string& key = file.native();
    if (auto it = cache.find(key); known && it != cache.end() && it->second.time == time && it->second.size == size)
        return it->second.json;
    // The stale entry goes before the parse, so a file that has become unreadable or invalid
    // leaves nothing old behind.
    cache.erase(key);
    auto json = ParseFile(file, context);
    if (!json) return nullptr;
    // Shared ownership lets a caller go on reading its document even if the cache entry is
    // replaced or erased meanwhile.
    auto parsed = std::make_shared<const Json>(std::move(*json));
    if (known) cache[key] = Parsed{time, size, parsed};
    return parsed;
}

// The file of a template path, remembered: effects instantiate the same few templates all the
// time. Looked up anew when the remembered file is gone or the resource roots changed.
const std::filesystem::path* TemplateFile(const std::string& path) {
    struct Found {
        std::filesystem::path content, generated, file;
    };
    // Map nodes do not move when other paths are added, so a returned pointer holds until its own
    // path is looked up anew.
    static std::map<std::string, Found, std::less<>> found;
    std::error_code error;
    if (auto it = found.find(path); it != found.end() && it->second.content == Resources::ContentDir() &&
                                    it->second.generated == Resources::GeneratedDir() &&
                                    std::filesystem::is_regular_file(it->second.file, error))
        return &it->second.file;
    auto file = Resources::Find("templates/" + path, {".json"});
    if (!file) {
        found.erase(path);
        return nullptr;
    }
    Found& entry = found[path];
    entry = Found{Resources::ContentDir(), Resources::GeneratedDir(), std::move(*file)};
    return &entry.file;
}

// The keys that ApplyProperties reads. The two must stay in step: a property added only there
// would be reported as unknown by Build and ApplyOverrides.
bool IsProperty(const std::string& key) {
    for (const char* property : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
        if (key == property) return true;
    return false;
}

void LogFailure(const LoadContext& context) {
    for (const auto& error : context.Errors()) Log::Error("Scene load failed: " + error);
}

// A load context of a spare list: effects are instantiated all the time, and a fresh context
// would allocate its strings and lists anew for each. Instantiations may nest (a component
// that instantiates when enabled), so each takes its own.
class ReusedContext {
public:
    // A context is created only when no spare is left, so the list grows no longer than the
    // largest number of instantiations that were under way at once.
    ReusedContext() {
        if (spares.empty()) {
            context = std::make_unique<LoadContext>();
        } else {
            context = std::move(spares.back());
            spares.pop_back();
        }
    }
    ~ReusedContext() {
        // Reset comes before the return to the list, as the constructor hands a spare out without
        // clearing it.
        context->Reset();
        spares.push_back(std::move(context));
    }
    ReusedContext(const ReusedContext&) = delete;
    ReusedContext& operator=(const ReusedContext&) = delete;
    LoadContext& operator*() const { return *context; }

private:
    // Neither this list nor the template caches take a lock, so calls must come from one thread at
    // a time.
    static inline std::vector<std::unique_ptr<LoadContext>> spares;
    std::unique_ptr<LoadContext> context;
};

}  // namespace

// A list that can not be read is logged and comes back empty. Entries that are not strings are
// skipped without an error.
std::vector<std::string> SceneBuilder::ReadBuildList() {
    std::vector<std::string> names;
    auto file = Resources::ContentDir() / "scenes.json";
    LoadContext context;
    context.file = file.string();
    auto json = ParseFile(file, context);
    if (json && json->contains("scenes") && (*json)["scenes"].is_array()) {
        for (auto& name : (*json)["scenes"])
            if (name.is_string()) names.push_back(name.get<std::string>());
    } else {
        // Added only when ParseFile reported nothing, so an unreadable file does not also complain
        // about its missing list.
        if (!context.Failed()) context.Fail("scenes", "expected a list of scene names");
        LogFailure(context);
    }
    return names;
}

std::unique_ptr<Scene> SceneBuilder::BuildScene(const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->buildIndex = buildIndex;
    LoadContext context;
    auto file = Resources::ContentDir() / "scenes" / (name + ".json");
    context.file = file.string();
    context.scene = scene.get();
    auto json = ParseFile(file, context);
    if (json) {
        if (!json->contains("objects") || !(*json)["objects"].is_array()) {
            context.Fail("objects", "expected a list of objects");
        } else {
            size_t index = 0;
            for (auto& objectJson : (*json)["objects"]) {
                // Set anew for each entry, which also drops whatever an exception in the entry
                // before left in the path. The third entry reads "objects[2]". A failed entry does
                // not end the loop, so one load reports the errors of several objects.
                context.path = "objects[" + std::to_string(index++) + "]";
                Guarded(context, [&] {
                    if (auto object = Build(objectJson, context, 0)) {
                        object->scene = scene.get();
                        scene->roots.push_back(std::move(object));
                    }
                });
            }
            // A failed object is already gone: its references must not be resolved.
            if (!context.Failed()) Guarded(context, [&] { context.RunDeferred(); });
        }
    }
    // One error anywhere gives up the whole scene, along with the roots that were built well.
    if (context.Failed()) {
        LogFailure(context);
        return nullptr;
    }
    return scene;
}

// Works in the caller's context and leaves logging, attaching and activating to the caller. An
// error that was in the context before the call also makes the result null.
std::unique_ptr<SceneObject> SceneBuilder::BuildObject(const Json& json, LoadContext& context) {
    std::unique_ptr<SceneObject> object;
    Guarded(context, [&] { object = Build(json, context, 0); });
    if (!context.Failed()) Guarded(context, [&] { context.RunDeferred(); });
    return context.Failed() ? nullptr : std::move(object);
}

SceneObject* SceneBuilder::Instantiate(const TemplateRef& templateRef, SceneObject* parent,
                                       std::optional<glm::vec3> position, std::optional<float> angleDegrees) {
    Engine& engine = Engine::Current();
    ReusedContext reused;
    LoadContext& context = *reused;
    context.file = templateRef.path;
    context.scene = &engine.ActiveScene();
    // The object stays out of the scene until it is built and its references are resolved, so a
    // failure leaves the scene without a half-made tree.
    std::unique_ptr<SceneObject> object;
    Guarded(context, [&] { object = BuildTemplate(templateRef.path, context, 0); });
    if (!context.Failed()) Guarded(context, [&] { context.RunDeferred(); });
    if (!object || context.Failed()) {
        LogFailure(context);
        return nullptr;
    }
    // Ownership moves to the parent or to the scene's roots below; this pointer is what remains to
    // work with.
    SceneObject* raw = object.get();
    if (parent) {
        Adopt(*parent, std::move(object));
    } else {
        raw->scene = &engine.ActiveScene();
        engine.ActiveScene().roots.push_back(std::move(object));
    }
    // Applied after attaching, over the position and angle the template itself set. Without an
    // argument the template's values stand.
    if (position) raw->transform.SetPosition(*position);
    if (angleDegrees) raw->transform.SetAngle(*angleDegrees);
    // Comes last, so whatever activation runs finds the object attached, placed and with its
    // references resolved. The reused context is still held here, so an Instantiate called from
    // within takes another one.
    engine.Activate(*raw);
    return raw;
}

std::unique_ptr<SceneObject> SceneBuilder::BuildTemplate(const std::string& path, LoadContext& context,
                                                         int depth) {
    if (depth > maxTemplateDepth) {
        context.Fail(context.path, "templates nest too deep at " + path);
        return nullptr;
    }
    auto& includes = context.includePath;
    // Catches loops through other files as well: if a includes b and b includes a, the list holds
    // a and b when a comes up again. The texts of the paths are compared, not the files they lead
    // to.
    if (std::find(includes.begin(), includes.end(), path) != includes.end()) {
        context.Fail(context.path, "template '" + path + "' includes itself");
        return nullptr;
    }
    const std::filesystem::path* file = TemplateFile(path);
    if (!file) {
        context.Fail(context.path, "missing template '" + path + "'");
        return nullptr;
    }
    SceneObject* savedRoot = context.templateRoot;
    context.EnterFile(file->native());
    context.templateRoot = nullptr;  // a template's own "@./" references name its own tree
    std::shared_ptr<const Json> json = ParseTemplate(*file, context);
    std::unique_ptr<SceneObject> object;
    // On the list only while its own tree is built, so using one template twice side by side is no
    // loop.
    includes.push_back(path);
    if (json) object = Build(*json, context, depth + 1);
    includes.pop_back();
    context.RestoreFile();
    context.templateRoot = savedRoot;
    return object;
}

std::unique_ptr<SceneObject> SceneBuilder::Build(const Json& json, LoadContext& context, int depth) {
    if (!json.is_object()) {
        context.Fail(context.path, "expected an object");
        return nullptr;
    }
    NestingLevel level(context);
    if (context.nesting > maxNesting) {
        context.Fail(context.path, "objects nest deeper than " + std::to_string(maxNesting));
        return nullptr;
    }
    if (++context.objectsMade > maxObjectsPerLoad) {
        // Only the first object past the limit, number 50001, adds an error. The ones after it
        // fail silently rather than fill the log with the same line.
        if (context.objectsMade == maxObjectsPerLoad + 1)
            context.Fail(context.path, "more than " + std::to_string(maxObjectsPerLoad) + " objects in one load");
        return nullptr;
    }
    std::unique_ptr<SceneObject> object;
    SceneObject* savedRoot = context.templateRoot;
    if (json.contains("template")) {
        if (!json["template"].is_string()) {
            context.Fail(context.path, "template must be a path");
            return nullptr;
        }
        // The template's tree comes back complete, with its own children and overrides applied;
        // what this entry holds is then laid over it.
        object = BuildTemplate(json["template"].get_ref<const std::string&>(), context, depth);
        if (!object) return nullptr;
        // "@./" in the instance's own overrides and additions names the instance's tree.
        context.templateRoot = object.get();
    } else {
        // A name of another type is reported with the other properties.
        const auto name = json.find("name");
        object = std::make_unique<SceneObject>(name != json.end() && name->is_string() ? name->get<std::string>()
                                                                                         : std::string("Object"));
        // Only the outermost object of a file becomes the root. Its children find savedRoot set
        // and keep it, so "@./" means the same tree at every level.
        if (!savedRoot) context.templateRoot = object.get();
    }
    // Everything below appends to the path and cuts it back.
    size_t outerPath = context.path.size();
    bool ok = true;
    for (auto& [key, value] : json.items())
        if (!IsProperty(key) && key != "template" && key != "components" && key != "children" &&
            key != "overrides") {
            context.Fail(context.path + " (" + object->name + ")", "unknown key '" + key + "'");
            ok = false;
        }
    // The call stands left of "&& ok" so that it runs even after an earlier failure and its errors
    // are reported too. Overrides come after children, so they can also reach the children added
    // by this same entry.
    ok = ApplyProperties(*object, json, context) && ok;
    if (json.contains("components")) ok = AddComponents(*object, json["components"], context) && ok;
    if (json.contains("children")) ok = AddChildren(*object, json["children"], context, depth) && ok;
    if (json.contains("overrides")) ok = ApplyOverrides(*object, json["overrides"], context) && ok;
    // ApplyOverrides leaves its last path standing. That path begins with the outer one, so
    // cutting to the old length restores it.
    context.path.resize(outerPath);
    context.templateRoot = savedRoot;
    // A failed object is destroyed here with all its children, and the parent's build fails in
    // turn.
    return ok ? std::move(object) : nullptr;
}

// Touches only what the JSON names, which lets ApplyOverrides use it on a finished object without
// resetting the rest. Unknown keys are left to the callers to report.
bool SceneBuilder::ApplyProperties(SceneObject& object, const Json& json, LoadContext& context) {
    bool ok = true;
    // The path grows and shrinks in place: an effect's properties are read without allocating.
    size_t outer = context.path.size();
    context.path.append(" (").append(object.name).append(")");
    // Fixed before the name is read, so errors show the name the object had on entry even if this
    // JSON renames it.
    size_t at = context.path.size();
    // Cuts the path at the object's name first, because the path still ends in the key that was
    // read last.
    auto where = [&](const char* key) { return context.path.substr(0, at) + "." + key; };
    auto read = [&](const char* key, auto& member) {
        if (!json.contains(key)) return;
        context.path.resize(at);
        context.path.append(".").append(key);
        ok = ReadField(json[key], member, context) && ok;
    };
    read("name", object.name);
    read("tag", object.tag);
    if (json.contains("layer")) {
        std::string layerName;
        read("layer", layerName);
        // Files give layers by name while the object stores the number; a negative result means no
        // such layer.
        int layer = Layers::NameToLayer(layerName);
        if (layer < 0) {
            context.Fail(where("layer"), "unknown layer '" + layerName + "'");
            ok = false;
        } else {
            object.layer = layer;
        }
    }
    if (json.contains("active")) {
        bool active = true;
        read("active", active);
        object.activeSelf = active;
        // activeSelf is written directly, so the change has to be announced here.
        SceneObject::HierarchyChanged();
    }
    // Returns false for a value out of range, and the callers then leave the transform as it was.
    auto bounded = [&](const char* key, const glm::vec3& value) {
        if (WithinCoordinates(value)) return true;
        context.Fail(where(key), "out of range (at most 1e6 in size)");
        ok = false;
        return false;
    };
    if (json.contains("position")) {
        glm::vec3 position(0);
        read("position", position);
        if (bounded("position", position)) object.transform.SetLocalPosition(position);
    }
    if (json.contains("rotation")) {
        float degrees = 0;
        read("rotation", degrees);
        // The angle is wrapped in a vector only to share the check, so it too is limited to 1e6
        // degrees and may not be NaN.
        if (bounded("rotation", glm::vec3(degrees, 0, 0))) object.transform.SetLocalAngle(degrees);
    }
    if (json.contains("scale")) {
        glm::vec3 scale(1);
        // A single number scales all axes alike: 2 gives (2, 2, 2). A pair such as [2, 3] gives
        // (2, 3, 1), with z set after the read because a depth of 0 would flatten the object.
        if (json["scale"].is_number()) {
            float uniform = 1;
            read("scale", uniform);
            scale = glm::vec3(uniform);
        } else {
            read("scale", scale);
            if (json["scale"].size() == 2) scale.z = 1;
        }
        if (bounded("scale", scale)) object.transform.SetLocalScale(scale);
    }
    context.path.resize(outer);
    return ok;
}

bool SceneBuilder::AddComponents(SceneObject& object, const Json& list, LoadContext& context) {
    if (!list.is_array()) {
        context.Fail(context.path, "components must be a list");
        return false;
    }
    bool ok = true;
    // The path grows and shrinks in place: an effect's components are read without allocating.
    size_t outer = context.path.size();
    context.path.append(" (").append(object.name).append(").components");
    size_t at = context.path.size();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        context.path.resize(at);
        AppendIndex(context.path, i);
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            context.Fail(context.path, "a component needs a \"type\"");
            ok = false;
            continue;
        }
        const std::string& typeName = entry["type"].get_ref<const std::string&>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            context.Fail(context.path, "unknown component type '" + typeName + "'");
            ok = false;
            continue;
        }
        // On an instance the new component joins those the template made; changing one of those is
        // the work of ApplyOverrides.
        Component* component = type->create(object);
        context.path.append(" ").append(typeName);
        // Here apply receives the whole entry, including its "type" key, while ApplyOverrides
        // passes an object of fields found under the type's name. An apply function has to cope
        // with both.
        ok = type->apply(*component, entry, context) && ok;
    }
    context.path.resize(outer);
    return ok;
}

bool SceneBuilder::AddChildren(SceneObject& object, const Json& list, LoadContext& context, int depth) {
    if (!list.is_array()) {
        context.Fail(context.path, "children must be a list");
        return false;
    }
    bool ok = true;
    size_t outer = context.path.size();
    context.path.append(" (").append(object.name).append(").children");
    size_t at = context.path.size();
    for (size_t i = 0; i < list.size(); ++i) {
        context.path.resize(at);
        AppendIndex(context.path, i);
        // The depth is passed on unchanged, since children add no template level; how deep they
        // nest is checked by NestingLevel inside Build.
        auto child = Build(list[i], context, depth);
        if (!child) {
            // The parent is now bound to fail, but the remaining siblings are still built for the
            // sake of their errors.
            ok = false;
            continue;
        }
        Adopt(object, std::move(child));
    }
    context.path.resize(outer);
    return ok;
}

bool SceneBuilder::ApplyOverrides(SceneObject& object, const Json& overrides, LoadContext& context) {
    if (!overrides.is_object()) {
        context.Fail(context.path, "overrides must map child paths to changes");
        return false;
    }
    bool ok = true;
    // A copy is needed because the context's path is overwritten for each target and each
    // component below.
    std::string at = context.path + " (" + object.name + ").overrides";
    for (auto& [childPath, changes] : overrides.items()) {
        context.path = at + "[" + childPath + "]";
        // An empty path names the object that holds the overrides, which is how an instance
        // changes components of its template's root.
        SceneObject* target = childPath.empty() ? &object : object.FindChild(childPath);
        if (!target || !changes.is_object()) {
            context.Fail(context.path, target ? "expected an object of changes" : "no such child");
            ok = false;
            continue;
        }
        // Handles the property keys of the changes; the loop below passes over those and treats
        // the other keys as component types.
        ok = ApplyProperties(*target, changes, context) && ok;
        for (auto& [key, fields] : changes.items()) {
            const ComponentType* type = ComponentRegistry::Find(key);
            if (!type) {
                if (!IsProperty(key)) {
                    context.Fail(context.path, "unknown component type or property '" + key + "'");
                    ok = false;
                }
                continue;
            }
            Component* component = nullptr;
            // The search does not stop at the first match, so with several components of one type
            // the last one is changed.
            for (auto& c : target->Components())
                if (c->Type() == type) component = c.get();
            context.path = at + "[" + childPath + "]." + key;
            if (!component) {
                context.Fail(context.path, "no " + key + " on that object");
                ok = false;
                continue;
            }
            ok = type->apply(*component, fields, context) && ok;
        }
    }
    return ok;
}

void SceneBuilder::Adopt(SceneObject& parent, std::unique_ptr<SceneObject> child) {
    // The parent is set before the two notifications, so that both see the new link. The move into
    // the list comes last because it empties the child pointer.
    child->parent = &parent;
    SceneObject::HierarchyChanged();
    child->transform.ParentChanged();
    // Only roots are given a scene, by BuildScene and Instantiate, so an object that becomes a
    // child holds none.
    child->scene = nullptr;
    parent.children.push_back(std::move(child));
}

}  // namespace engine
