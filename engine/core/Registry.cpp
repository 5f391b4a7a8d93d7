/*
 * Holds the table of component types, the state of a load in progress, and the readers that turn
 * JSON values into members. Plain values are written as they are read, while references are queued
 * with their text and path; RunDeferred resolves that queue, so it has to run after the tree is
 * built and before Reset, which drops it. A failed read returns false and leaves a message in the
 * context instead of throwing.
 */
#include "engine/core/Registry.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

struct Types {
    // Owns the types. byType only points at them, and those pointers survive growth of either map
    // because each type has its own allocation.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::map<std::type_index, const ComponentType*> byType;
};
Types& AllTypes() {
    // Built on the first call, so types can register during static initialisation, whatever the
    // order of the source files.
    static Types types;
    return types;
}

// Takes 2 to `count` numbers; entries not given keep the caller's defaults, so [1, 2] read as a
// vec3 gives (1, 2, 0). A failure can leave `out` half written, which is why callers read into a
// local array and copy it only on success.
bool ReadFloats(const Json& v, float* out, size_t count, LoadContext& c) {
    if (!v.is_array() || v.size() < 2 || v.size() > count) {
        c.Fail(c.path, "expected an array of " + std::to_string(count) + " numbers");
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            c.Fail(c.path, "expected numbers");
            return false;
        }
        if (!ReadField(v[i], out[i], c)) return false;
    }
    return true;
}

}  // namespace

void LoadContext::Fail(const std::string& where, const std::string& message) {
    errors.push_back(file + ": " + where + ": " + message);
}

void LoadContext::EnterFile(std::string_view nested) {
    if (outerFiles.size() <= filesEntered) outerFiles.emplace_back();
    // The swap stores the outer name and hands back the slot's old buffer, which the assign below
    // can reuse.
    outerFiles[filesEntered++].swap(file);
    file.assign(nested);
}

void LoadContext::RestoreFile() {
    if (filesEntered > 0) file.swap(outerFiles[--filesEntered]);
}

void LoadContext::Reset() {
    file.clear();
    path.clear();
    templateRoot = nullptr;
    scene = nullptr;
    includePath.clear();
    nesting = 0;
    objectsMade = 0;
    errors.clear();
    deferred.clear();
    keptText.clear();
    retired.clear();
    // outerFiles itself is not cleared, as that would free the buffers its strings keep for the
    // next load.
    filesEntered = 0;
}

void LoadContext::DeferReference(std::string_view text, void* target,
                                 void (*resolve)(LoadContext&, const Reference&)) {
    Reference reference;
    reference.resolve = resolve;
    reference.target = target;
    reference.root = templateRoot;
    // Offsets rather than views, because keptText may reallocate as it grows. On an empty
    // keptText, "@./a" read at path "x.b" gives text 0 to 4 and path 4 to 7.
    reference.textAt = keptText.size();
    reference.textSize = text.size();
    keptText += text;
    reference.pathAt = keptText.size();
    reference.pathSize = path.size();
    keptText += path;
    deferred.push_back(reference);
}

void LoadContext::RunDeferred() {
    // By index and by copy: the list may grow while a reference resolves.
    for (size_t i = 0; i < deferred.size(); ++i) {
        Reference reference = deferred[i];
        reference.resolve(*this, reference);
    }
    // Cleared together: the offsets in the queue are meaningless without this text.
    deferred.clear();
    keptText.clear();
}

// The reference must not be empty, since its first character is dropped unchecked. "@./arm/hand"
// searches for "arm/hand" from the root and never falls back to the scenes; other paths try the
// context's scene, then the active one, then the persistent one, and the first match wins.
SceneObject* LoadContext::ResolveObject(std::string_view reference, SceneObject* relativeRoot) const {
    std::string_view path(reference);
    path.remove_prefix(1);  // "@"
    if (path == "." || path.rfind("./", 0) == 0) {
        if (!relativeRoot) return nullptr;
        return path == "." ? relativeRoot : relativeRoot->FindChild(path.substr(2));
    }
    if (scene)
        if (SceneObject* found = scene->Find(path)) return found;
    if (Engine* engine = Engine::CurrentOrNull()) {
        if (SceneObject* found = engine->ActiveScene().Find(path)) return found;
        if (SceneObject* found = engine->PersistentScene().Find(path)) return found;
    }
    return nullptr;
}

void ComponentRegistry::Add(std::type_index index, std::unique_ptr<ComponentType> type) {
    Types& types = AllTypes();
    // Taken before the move below, which leaves `type` null.
    const ComponentType* raw = type.get();
    types.byName[type->name] = std::move(type);
    types.byType[index] = raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& byName = AllTypes().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.get();
}

// Matches the exact type registered; a base class does not find its derived types.
const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
    auto& byType = AllTypes().byType;
    auto it = byType.find(std::type_index(type));
    return it == byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, type] : AllTypes().byName) names.push_back(name);
    return names;
}

bool SendMessage(SceneObject& object, std::string_view name, const Json& argument) {
    // Handlers may add components (those miss this message) but destroys wait for the end of
    // the frame: walk the list by index while the object lives, no copy of it per message.
    bool handled = false;
    Ref<SceneObject> alive(&object);
    size_t count = object.Components().size();
    for (size_t i = 0; alive && i < count && i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        // No early exit: later components still get the message after one has handled it.
        if (c->Type() && c->Type()->call(*c, name, argument)) handled = true;
    }
    return handled;
}

bool FieldCodec<bool>::Read(const Json& v, bool& out, LoadContext& c) {
    if (!v.is_boolean()) {
        c.Fail(c.path, "expected true or false");
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool FieldCodec<std::string>::Read(const Json& v, std::string& out, LoadContext& c) {
    if (!v.is_string()) {
        c.Fail(c.path, "expected a string");
        return false;
    }
    out = v.get_ref<const std::string&>();  // into the string's own memory when it fits
    return true;
}

bool FieldCodec<glm::vec2>::Read(const Json& v, glm::vec2& out, LoadContext& c) {
    float values[2] = {0, 0};
    if (!ReadFloats(v, values, 2, c)) return false;
    out = {values[0], values[1]};
    return true;
}

bool FieldCodec<glm::vec3>::Read(const Json& v, glm::vec3& out, LoadContext& c) {
    float values[3] = {0, 0, 0};
    if (!ReadFloats(v, values, 3, c)) return false;
    out = {values[0], values[1], values[2]};
    return true;
}

bool FieldCodec<glm::quat>::Read(const Json& v, glm::quat& out, LoadContext& c) {
    if (!v.is_number()) {
        c.Fail(c.path, "expected degrees about z");
        return false;
    }
    out = RotationZ(v.get<float>());
    return true;
}

bool FieldCodec<glm::vec4>::Read(const Json& v, glm::vec4& out, LoadContext& c) {
    float values[4] = {0, 0, 0, 0};
    if (!ReadFloats(v, values, 4, c)) return false;
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool FieldCodec<Color>::Read(const Json& v, Color& out, LoadContext& c) {
    if (v.is_string()) {
        std::string text = v.get<std::string>();
        // The digit check comes first because stoi throws on text without digits and would accept
        // a sign or a space. "#FF8000" gives 255, 128, 0 and, having no alpha digits, 255.
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](size_t i) { return std::stoi(text.substr(i, 2), nullptr, 16); };
            out = Color::FromBytes(byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 255);
            return true;
        }
        c.Fail(c.path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return false;
    }
    // Alpha starts at 1, so three numbers give an opaque colour. The minimum of three is checked
    // here because ReadFloats would accept two.
    float values[4] = {1, 1, 1, 1};
    if (!v.is_array() || v.size() < 3 || !ReadFloats(v, values, 4, c)) {
        if (!c.Failed()) c.Fail(c.path, "expected a colour [r, g, b, a]");
        return false;
    }
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

bool FieldCodec<TemplateRef>::Read(const Json& v, TemplateRef& out, LoadContext& c) {
    if (v.is_null()) {
        out = {};
        return true;
    }
    if (!v.is_string()) {
        c.Fail(c.path, "expected a template path");
        return false;
    }
    // Only the path is stored; nothing here checks that such a template exists.
    out.path = v.get<std::string>();
    return true;
}

}  // namespace engine
