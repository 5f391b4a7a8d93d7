#pragma once
// A bone of the animated skeleton: the animator poses it and drives its stiffness; the
// physical limb that follows it reads them.
#include <string>

#include "engine/core/Registry.h"

class SARTargetLimb : public engine::Component {
public:
    std::string name;                           // logical bone name ("spine0", "lleg3")
    engine::Ref<engine::SceneObject> limbGraphics;  // the bone's sprite object
    float springForce = 200;
    float damping = 0.5f;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("name", &SARTargetLimb::name).Add("limbGraphics", &SARTargetLimb::limbGraphics);
        f.Add("springForce", &SARTargetLimb::springForce).Add("damping", &SARTargetLimb::damping);
    }
};
