#pragma once
// A melee weapon: on a physical limb it hangs by its own hinge joint and swings as a body of its
// own; on an animated bone it loses joint and body and rides as a plain sprite.
#include "engine/core/Registry.h"
#include "engine/physics/HingeJoint.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/IWeapon.h"

class BaseMeleeWeapon : public engine::Component, public IWeapon {
public:
    engine::Ref<engine::SceneObject> limb;
    engine::Ref<engine::HingeJoint> connectionJoint;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float damageModificator = 2.5f;

    void OnConnected(engine::SceneObject* limb) override;
    float GetDamageModificator() override { return damageModificator; }
    engine::SceneObject* GetSceneObject() override { return &sceneObject(); }
    engine::SpriteRenderer* GetSpriteRenderer() override { return spriteRenderer.get(); }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("connectionJoint", &BaseMeleeWeapon::connectionJoint).Add("spriteRenderer", &BaseMeleeWeapon::spriteRenderer);
        f.Add("damageModificator", &BaseMeleeWeapon::damageModificator);
    }
};
