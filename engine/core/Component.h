#pragma once
// Base of all behaviour: hooks the engine calls at their moments of the frame.
#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct Collision;
class Collider;
struct ComponentType;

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
    bool enabled = true;
    bool created = false;
    bool started = false;
};

}  // namespace engine
