#pragma once
// The finish zone: a player limb entering it wins a parkour level.
#include "engine/core/Registry.h"
#include "engine/physics/LayerMask.h"

class Finish : public engine::Component {
public:
    engine::LayerMask playerMask;

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("playerMask", &Finish::playerMask);
    }
};
