#pragma once
// Base of all behaviour: hooks the engine calls at their moments of the frame.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct Collision;
class Collider;
struct ComponentType;

// The per-frame and per-contact hooks a component type overrides: the engine calls a hook
// only on the components that have it (Component::hooks).
namespace hook {
constexpr uint8_t update = 1, lateUpdate = 2, fixedUpdate = 4, collisionStay = 8, triggerStay = 16;
constexpr uint8_t all = 0xff;
}  // namespace hook

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner; }
    Transform& transform() const { return owner->transform; }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return enabled && owner && owner->ActiveInHierarchy(); }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnCollisionBegin(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionEnd(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application is quitting (services save or shut down here).
    virtual void OnApplicationQuit() {}

    // The hooks of this component's type (all, unless it was made by AddComponent).
    uint8_t Hooks() const { return hooks; }
    bool Created() const { return created; }
    bool Started() const { return started; }
    const ComponentType* Type() const { return type; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class SceneBuilder;

    SceneObject* owner = nullptr;
    const ComponentType* type = nullptr;
    size_t registryIndex = SIZE_MAX;  // position in the engine's component list
    size_t hookIndex[5] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};  // positions in the engine's hook lists
    uint8_t hooks = hook::all;
    bool enabled = true;
    bool created = false;
    bool started = false;
};

template <class T>
uint8_t HookMaskOf() {
    // A type that does not override a hook names the base's member.
    uint8_t mask = 0;
    if (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) mask |= hook::update;
    if (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) mask |= hook::lateUpdate;
    if (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>) mask |= hook::fixedUpdate;
    if (!std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>)
        mask |= hook::collisionStay;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) mask |= hook::triggerStay;
    return mask;
}

}  // namespace engine
