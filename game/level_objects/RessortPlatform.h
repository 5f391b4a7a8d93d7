#pragma once
// The spring's platform collider: a landing of the player's layers fires the spring.
#include "engine/core/Registry.h"
#include "engine/physics/LayerMask.h"

class Ressort;

class RessortPlatform : public engine::Component {
public:
    engine::Ref<Ressort> ressortRoot;
    engine::LayerMask playerMask;

    void OnCollisionBegin(const engine::Collision& collision) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("ressortRoot", &RessortPlatform::ressortRoot).Add("playerMask", &RessortPlatform::playerMask);
    }
};
