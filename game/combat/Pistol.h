#pragma once
// The pistol: rides on its limb or bone as a child and fires a physical bullet from the moment
// it is attached, then every 1 to 2 s of game time, for as long as it exists.
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/IWeapon.h"

class Pistol : public engine::Component, public IWeapon {
public:
    engine::Ref<engine::SceneObject> limb;
    engine::Ref<engine::SceneObject> shootPoint;
    engine::RoutineHandle shootRoutine;
    engine::TemplateRef bulletTemplate;
    float shootForce = 100;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float damageModificator = 1.5f;

    void OnConnected(engine::SceneObject* limb) override;
    float GetDamageModificator() override { return damageModificator; }
    engine::SceneObject* GetSceneObject() override { return &sceneObject(); }
    engine::SpriteRenderer* GetSpriteRenderer() override { return spriteRenderer.get(); }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("shootPoint", &Pistol::shootPoint).Add("bulletTemplate", &Pistol::bulletTemplate);
        f.Add("shootForce", &Pistol::shootForce).Add("spriteRenderer", &Pistol::spriteRenderer);
        f.Add("damageModificator", &Pistol::damageModificator);
    }

private:
    engine::Routine shoot();
    void Fire();
};
