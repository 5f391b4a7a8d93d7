#pragma once
// A weapon the weapon manager hands to a limb or bone; enemies multiply the damage of an impact
// with it by its damage modificator.
namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine

class IWeapon {
public:
    virtual ~IWeapon() = default;
    // Attaches the weapon to that limb (a physical ragdoll limb) or bone (an animated figure).
    virtual void OnConnected(engine::SceneObject* limb) = 0;
    virtual float GetDamageModificator() = 0;
    virtual engine::SceneObject* GetSceneObject() = 0;
    virtual engine::SpriteRenderer* GetSpriteRenderer() = 0;
};
