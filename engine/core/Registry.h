#pragma once
// The registry of component types and their authored fields. Each type declares its fields
// once (name -> member, with the member's type deciding how the value is read); scene files,
// templates, tests and tools all go through it.
//
//   struct Saw : engine::Component {
//       float speed = 1;
//       template <class T> static void Fields(engine::FieldList<T>& f) { f.Add("speed", &Saw::speed); }
//   };
//   engine::ComponentRegistry::Register<Saw>("Saw");
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;

// What a read needs to report errors and resolve references once the whole tree exists.
class LoadContext {
public:
    std::string file;
    SceneObject* templateRoot = nullptr;  // "@./path" references are relative to it
    Scene* scene = nullptr;               // "@Root/path" references look here

    void Fail(const std::string& path, const std::string& message);
    bool Failed() const { return !errors.empty(); }
    const std::vector<std::string>& Errors() const { return errors; }

    // A reference "@path" read into *target, resolved by `resolve` once the whole tree exists.
    // Its text and message path wait in kept text: reading one allocates nothing once warm.
    struct Reference {
        void (*resolve)(LoadContext& context, const Reference& reference) = nullptr;
        void* target = nullptr;
        SceneObject* root = nullptr;  // the template root "@./" is relative to
        size_t textAt = 0, textSize = 0, pathAt = 0, pathSize = 0;
    };
    void DeferReference(std::string_view text, void* target, void (*resolve)(LoadContext&, const Reference&));
    std::string_view ReferenceText(const Reference& reference) const {
        return std::string_view(keptText).substr(reference.textAt, reference.textSize);
    }
    std::string ReferencePath(const Reference& reference) const {
        return keptText.substr(reference.pathAt, reference.pathSize);
    }
    // Resolves the references read, in their order, once the whole tree is built (an unresolved
    // one fails the load).
    void RunDeferred();

    SceneObject* ResolveObject(std::string_view reference, SceneObject* relativeRoot) const;
    std::string path;  // of the value being read, for messages

    // Storage that deferred steps may still point into (a list read twice: a template's, then
    // a scene's override) lives until the context ends, so those steps never write freed memory.
    void Retire(std::shared_ptr<void> storage) { retired.push_back(std::move(storage)); }

    // Guards of one load: templates on the include path, nesting depth, objects made.
    std::vector<std::string_view> includePath;
    int nesting = 0;
    int objectsMade = 0;

    // Puts the file of a nested load in place of the current one; Restore brings the outer
    // one back. The outer names wait in kept strings, so a reused context allocates nothing.
    void EnterFile(std::string_view nested);
    void RestoreFile();
    // Ready for another load, keeping the memory of its lists and strings.
    void Reset();

private:
    std::vector<std::string> errors;
    std::vector<Reference> deferred;
    std::string keptText;
    std::vector<std::shared_ptr<void>> retired;
    std::vector<std::string> outerFiles;
    size_t filesEntered = 0;
};

// Enumerations read by name: specialise with a table of {name, value}.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

template <class E>
    requires NamedEnum<E>
std::string_view EnumName(E value) {
    for (auto& [name, v] : EnumNames<E>::values)
        if (v == value) return name;
    return "";
}

template <class T>
class FieldList;

template <class T>
concept HasFields = requires(FieldList<T>& f) { T::template Fields<T>(f); };

// A packaged asset loaded by path; each asset type specialises AssetLoader.
template <class T>
struct AssetLoader;

// A template of scene objects, by its path under the templates folder.
struct TemplateRef {
    std::string path;
    bool Empty() const { return path.empty(); }
};

template <class T, class Enable = void>
struct FieldCodec;

// Reads one JSON value into a member, by the member's type.
template <class M>
bool ReadField(const Json& value, M& member, LoadContext& context) {
    return FieldCodec<M>::Read(value, member, context);
}

template <class T>
class FieldList {
public:
    using Setter = std::function<bool(T&, const Json&, LoadContext&)>;

    template <class M, class C>
    FieldList& Add(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the type or a base of it");
        setters[name] = [member](T& object, const Json& value, LoadContext& context) {
            return ReadField(value, object.*member, context);
        };
        // Float, colour and 2D vector fields can be animated: keep a way to reach them by name.
        if constexpr (std::is_same_v<M, float>)
            floats[name] = [member](T& object) { return &(object.*member); };
        if constexpr (std::is_same_v<M, Color>)
            colors[name] = [member](T& object) { return &(object.*member); };
        if constexpr (std::is_same_v<M, glm::vec2>)
            vec2s[name] = [member](T& object) { return &(object.*member); };
        return *this;
    }
    // A handler SendMessage and animation events can call by name (no argument, or one).
    template <class C>
    FieldList& Message(const char* name, void (C::*method)()) {
        messages[name] = [method](T& object, const Json&) { (object.*method)(); };
        return *this;
    }
    template <class C, class A>
    FieldList& Message(const char* name, void (C::*method)(A)) {
        messages[name] = [method](T& object, const Json& argument) {
            using Plain = std::remove_cvref_t<A>;
            Plain value{};
            if (!argument.is_null()) {
                LoadContext ignored;
                ReadField(argument, value, ignored);
            }
            (object.*method)(value);
        };
        return *this;
    }

    bool Apply(T& object, const Json& fields, LoadContext& context) const {
        bool ok = true;
        for (auto& [key, value] : fields.items()) {
            if (key == "type") continue;
            auto it = setters.find(key);
            // The path grows and shrinks in place: reading a field allocates nothing for it.
            size_t outer = context.path.size();
            context.path.append(".").append(key);
            if (it == setters.end()) {
                context.Fail(context.path, "unknown field '" + key + "'");
                ok = false;
            } else if (!it->second(object, value, context)) {
                ok = false;
            }
            context.path.resize(outer);
        }
        return ok;
    }
    bool Call(T& object, std::string_view name, const Json& argument) const {
        auto it = messages.find(name);
        if (it == messages.end()) return false;
        it->second(object, argument);
        return true;
    }
    // The address of a float or colour field by name; null when there is none of that type.
    float* Float(T& object, std::string_view name) const { return Address(floats, object, name); }
    Color* ColorField(T& object, std::string_view name) const { return Address(colors, object, name); }
    glm::vec2* Vec2Field(T& object, std::string_view name) const { return Address(vec2s, object, name); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& [name, setter] : setters) names.push_back(name);
        return names;
    }

private:
    template <class V>
    static V* Address(const std::map<std::string, std::function<V*(T&)>, std::less<>>& fields, T& object,
                      std::string_view name) {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : it->second(object);
    }

    std::map<std::string, Setter> setters;
    std::map<std::string, std::function<void(T&, const Json&)>, std::less<>> messages;
    std::map<std::string, std::function<float*(T&)>, std::less<>> floats;
    std::map<std::string, std::function<Color*(T&)>, std::less<>> colors;
    std::map<std::string, std::function<glm::vec2*(T&)>, std::less<>> vec2s;
};

// One registered component type.
struct ComponentType {
    std::string name;
    std::function<Component*(SceneObject&)> create;
    std::function<bool(Component&, const Json&, LoadContext&)> apply;
    std::function<bool(Component&, std::string_view, const Json&)> call;
    std::function<std::vector<std::string>()> fieldNames;
    // Registered float, colour and 2D vector fields by name, for animation; null when absent.
    std::function<float*(Component&, std::string_view)> floatField;
    std::function<Color*(Component&, std::string_view)> colorField;
    std::function<glm::vec2*(Component&, std::string_view)> vec2Field;
};

class ComponentRegistry {
public:
    template <class T>
    static void Register(const std::string& name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        auto fields = std::make_shared<FieldList<T>>();
        if constexpr (HasFields<T>) T::template Fields<T>(*fields);
        type->create = [](SceneObject& object) -> Component* { return object.AddComponent<T>(); };
        type->apply = [fields](Component& c, const Json& json, LoadContext& context) {
            return fields->Apply(static_cast<T&>(c), json, context);
        };
        type->call = [fields](Component& c, std::string_view message, const Json& argument) {
            return fields->Call(static_cast<T&>(c), message, argument);
        };
        type->fieldNames = [fields] { return fields->Names(); };
        type->floatField = [fields](Component& c, std::string_view field) {
            return fields->Float(static_cast<T&>(c), field);
        };
        type->colorField = [fields](Component& c, std::string_view field) {
            return fields->ColorField(static_cast<T&>(c), field);
        };
        type->vec2Field = [fields](Component& c, std::string_view field) {
            return fields->Vec2Field(static_cast<T&>(c), field);
        };
        Add(std::type_index(typeid(T)), std::move(type));
    }
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const std::type_info& type);
    static std::vector<std::string> Names();

private:
    static void Add(std::type_index index, std::unique_ptr<ComponentType> type);
};

// Calls the handler registered under that name on every component of the object that has
// one; false when none had.
bool SendMessage(SceneObject& object, std::string_view name, const Json& argument = nullptr);

// ---- codecs -------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& v, bool& out, LoadContext& c);
};
// A field kept as written (a message argument).
template <>
struct FieldCodec<Json> {
    static bool Read(const Json& v, Json& out, LoadContext&) {
        out = v;
        return true;
    }
};
template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& v, std::string& out, LoadContext& c);
};
template <>
struct FieldCodec<glm::vec2> {
    static bool Read(const Json& v, glm::vec2& out, LoadContext& c);
};
template <>
struct FieldCodec<glm::vec3> {
    static bool Read(const Json& v, glm::vec3& out, LoadContext& c);
};
// Rotations are authored as degrees about z (the world is a plane).
template <>
struct FieldCodec<glm::quat> {
    static bool Read(const Json& v, glm::quat& out, LoadContext& c);
};
template <>
struct FieldCodec<glm::vec4> {
    static bool Read(const Json& v, glm::vec4& out, LoadContext& c);
};
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& v, Color& out, LoadContext& c);
};
template <>
struct FieldCodec<TemplateRef> {
    static bool Read(const Json& v, TemplateRef& out, LoadContext& c);
};

// Numbers must be finite and fit the member: a float within its range, an integer a whole
// number within its type (a float-to-int conversion out of range is undefined behaviour).
template <class N>
struct FieldCodec<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static bool Read(const Json& v, N& out, LoadContext& c) {
        if (!v.is_number()) {
            c.Fail(c.path, "expected a number");
            return false;
        }
        if constexpr (std::is_floating_point_v<N>) {
            const double number = v.get<double>();
            if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<N>::max()))) {
                c.Fail(c.path, "number out of range");
                return false;
            }
            out = static_cast<N>(number);
        } else {
            const auto low = static_cast<double>(std::numeric_limits<N>::lowest());
            const auto high = static_cast<double>(std::numeric_limits<N>::max());
            const double number = v.get<double>();
            const bool whole = v.is_number_integer() || std::trunc(number) == number;
            if (!whole || !(number >= low && number <= high) || !FitsExactly(v)) {
                c.Fail(c.path, "expected a whole number from " + std::to_string(std::numeric_limits<N>::lowest()) +
                                   " to " + std::to_string(std::numeric_limits<N>::max()));
                return false;
            }
            out = v.is_number_integer() ? v.get<N>() : static_cast<N>(number);
        }
        return true;
    }

private:
    // Doubles round 64-bit limits: compare integers as integers.
    static bool FitsExactly(const Json& v) {
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<N>::max());
        if (v.is_number_integer()) {
            const int64_t number = v.get<int64_t>();
            if constexpr (std::is_unsigned_v<N>) {
                return number >= 0 && static_cast<uint64_t>(number) <= static_cast<uint64_t>(std::numeric_limits<N>::max());
            } else {
                return number >= static_cast<int64_t>(std::numeric_limits<N>::lowest()) &&
                       number <= static_cast<int64_t>(std::numeric_limits<N>::max());
            }
        }
        return true;
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<NamedEnum<E>>> {
    static bool Read(const Json& v, E& out, LoadContext& c) {
        if (v.is_string()) {
            for (auto& [name, value] : EnumNames<E>::values)
                if (name == v.get<std::string>()) {
                    out = value;
                    return true;
                }
            c.Fail(c.path, "unknown value '" + v.get<std::string>() + "'");
            return false;
        }
        if (v.is_number_integer()) {
            for (auto& [name, value] : EnumNames<E>::values)
                if (v == static_cast<int64_t>(value)) {
                    out = value;
                    return true;
                }
        }
        c.Fail(c.path, "expected an enumeration name");
        return false;
    }
};

// "[i]" after a path, without a temporary string.
inline void AppendIndex(std::string& path, size_t i) {
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "[%zu]", i);
    path.append(digits, static_cast<size_t>(n));
}

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
    static bool Read(const Json& v, std::vector<T, A>& out, LoadContext& c) {
        if (!v.is_array()) {
            c.Fail(c.path, "expected an array");
            return false;
        }
        // Deferred references point into the elements: the old ones stay alive until the load
        // ends, and the new ones never move (reserved at once).
        if (!out.empty()) c.Retire(std::make_shared<std::vector<T, A>>(std::move(out)));
        out.clear();
        out.reserve(v.size());
        bool ok = true;
        size_t outer = c.path.size();
        for (size_t i = 0; i < v.size(); ++i) {
            AppendIndex(c.path, i);
            out.emplace_back();
            ok = FieldCodec<T>::Read(v[i], out.back(), c) && ok;
            c.path.resize(outer);
        }
        return ok;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(const Json& v, std::array<T, N>& out, LoadContext& c) {
        if (!v.is_array() || v.size() != N) {
            c.Fail(c.path, "expected an array of " + std::to_string(N));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < N; ++i) ok = FieldCodec<T>::Read(v[i], out[i], c) && ok;
        return ok;
    }
};

// Plain records with their own field lists.
template <class R>
struct FieldCodec<R, std::enable_if_t<HasFields<R> && !std::is_base_of_v<Component, R>>> {
    static bool Read(const Json& v, R& out, LoadContext& c) {
        if (!v.is_object()) {
            c.Fail(c.path, "expected an object");
            return false;
        }
        static const FieldList<R> fields = [] {
            FieldList<R> f;
            R::template Fields<R>(f);
            return f;
        }();
        return fields.Apply(out, v, c);
    }
};

// References to scene objects and components, by path: "@Root/child" or "@./child" (relative
// to the template being instantiated). Resolved once the whole tree exists.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& v, Ref<T>& out, LoadContext& c) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        const std::string* text = v.is_string() ? &v.get_ref<const std::string&>() : nullptr;
        if (!text || !text->starts_with("@")) {
            c.Fail(c.path, "expected a reference \"@path\"");
            return false;
        }
        c.DeferReference(*text, &out, &Resolve);
        return true;
    }

    static void Resolve(LoadContext& context, const LoadContext::Reference& reference) {
        std::string_view text = context.ReferenceText(reference);
        SceneObject* object = context.ResolveObject(text, reference.root);
        if (!object) {
            context.Fail(context.ReferencePath(reference), "broken reference " + std::string(text));
            return;
        }
        auto* target = static_cast<Ref<T>*>(reference.target);
        if constexpr (std::is_same_v<T, SceneObject>) {
            *target = object;
        } else {
            T* component = object->GetComponent<T>();
            if (!component) {
                context.Fail(context.ReferencePath(reference), "no such component on " + std::string(text));
                return;
            }
            *target = component;
        }
    }
};

// Assets by resource path; a missing asset is logged by its loader and stays null.
template <class A>
struct FieldCodec<std::shared_ptr<A>> {
    static bool Read(const Json& v, std::shared_ptr<A>& out, LoadContext& c) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) {
            c.Fail(c.path, "expected a resource path");
            return false;
        }
        out = AssetLoader<A>::Load(v.get_ref<const std::string&>());
        return true;
    }
};

}  // namespace engine
