#pragma once
// A node of a scene: name, tag, layer, active flag, a Transform and its components.
// It owns its children and its components; the Engine calls the components' hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Engine;
struct Scene;
template <class T>
uint8_t HookMaskOf();

class SceneObject : public Object {
public:
    // Its memory recycled with the objects' (an effect's object has one or two components).
    using ComponentList = std::vector<std::unique_ptr<Component>, ObjectAllocator<std::unique_ptr<Component>>>;

private:
    // Read by every hook pass and every world-pose lookup: together, ahead of the transform.
    SceneObject* parent = nullptr;
    bool activeSelf = true;
    mutable bool activeInHierarchy = true;
    bool live = false;  // installed in the engine: hooks run; false while a scene is being built
    uint8_t componentHooks = 0;
    mutable uint64_t activeEpoch = 0;  // hierarchyEpoch when activeInHierarchy was found

public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    int layer = 0;
    Transform transform{*this};
    std::string name;
    std::string tag;

    bool ActiveSelf() const { return activeSelf; }
    bool Live() const { return live; }
    bool ActiveInHierarchy() const {
        return activeEpoch == hierarchyEpoch ? activeInHierarchy : RefreshActiveInHierarchy();
    }
    void SetActive(bool active);
    // Starts loading what a world-pose look-up of its transform reads: the parent link and flags,
    // the local pose and the cached world pose (see Prefetch.h). Reads nothing itself.
    void PrefetchPose() const { engine::Prefetch(&parent, transform.CacheEnd()); }

    SceneObject* Parent() const { return parent; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children; }
    void SetParent(SceneObject* newParent, bool worldPositionStays = true);
    // A descendant by a path of names separated by "/" ("ragdoll/spine0"); null when absent.
    SceneObject* FindChild(std::string_view path) const;
    std::string Path() const;
    Scene* OwningScene() const;

    // An object that goes on while the scene is paused (the interface), with its children.
    bool runsWhilePaused = false;
    bool RunsWhilePaused() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), HookMaskOf<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) result.push_back(t);
        return result;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (auto& child : children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        ForEachInChildren<T>([&](T* found) { result.push_back(found); }, includeInactive);
        return result;
    }
    // Calls visit(T*) for each component GetComponentsInChildren would list, in its order,
    // without making the list. The visit must not add or remove components or objects here.
    template <class T, class Visit>
    void ForEachInChildren(const Visit& visit, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) visit(t);
        for (auto& child : children) child->ForEachInChildren<T>(visit, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent)
            if (T* found = o->GetComponent<T>()) return found;
        return nullptr;
    }
    const ComponentList& Components() const { return components; }
    // The hooks (hook::update, ...) that any of its components has.
    uint8_t ComponentHooks() const { return componentHooks; }

private:
    friend class Engine;
    friend class SceneBuilder;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component, uint8_t hooks);
    bool RefreshActiveInHierarchy() const;
    // Any change of an own active flag or of a parent: every cached hierarchy flag is stale.
    static void HierarchyChanged() { ++hierarchyEpoch; }
    static inline uint64_t hierarchyEpoch = 1;

    Scene* scene = nullptr;  // set on roots only
    std::vector<std::unique_ptr<SceneObject>> children;
    ComponentList components;
};

}  // namespace engine
