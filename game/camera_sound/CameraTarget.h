#pragma once
// A free-moving debug target steered by the input axes.
#include "engine/core/Registry.h"

class CameraTarget : public engine::Component {
public:
    float speed = 15;  // units per second

    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("speed", &CameraTarget::speed);
    }
};
