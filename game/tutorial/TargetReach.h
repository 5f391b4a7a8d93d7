#pragma once
// An invisible target zone of the tutorial's launch steps: a figure limb entering it reports the
// zone's id to the running tutorial, which keeps only the entry its step waits for.
#include <cstdint>

#include "engine/core/Registry.h"
#include "engine/physics/LayerMask.h"

class TargetReach : public engine::Component {
public:
    engine::LayerMask collisionMask;
    int32_t id = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void SendReach();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("collisionMask", &TargetReach::collisionMask).Add("id", &TargetReach::id);
        f.Message("SendReach", &TargetReach::SendReach);
    }
};
