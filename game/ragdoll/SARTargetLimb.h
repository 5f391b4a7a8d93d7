#pragma once
// A bone of the animated skeleton: its logical name, its sprite object, and the spring strength
// and damper that the physical limb following it takes over each frame (the animator drives
// both through the stiffness states).
#include <string>

#include "engine/core/Registry.h"

class SARTargetLimb : public engine::Component {
public:
    std::string name;
    engine::Ref<engine::SceneObject> limbGraphics;
    float springForce = 200;
    float damping = 0.5f;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("name", &SARTargetLimb::name)
            .Add("limbGraphics", &SARTargetLimb::limbGraphics)
            .Add("springForce", &SARTargetLimb::springForce)
            .Add("damping", &SARTargetLimb::damping);
    }
};
