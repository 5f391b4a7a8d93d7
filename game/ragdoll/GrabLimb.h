#pragma once
// A hand that can grab, and the joint that holds what it grabbed.
#include <array>
#include <cstdint>

#include "engine/core/Registry.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

enum class GrabLimbState : int32_t { none = 0, grab = 1 };

struct GrabLimb {
    engine::Ref<engine::Rigidbody> limb;          // the hand's body; the grab joint goes on its object
    engine::Ref<engine::SceneObject> grabPoint;   // where the hand searches
    engine::Ref<engine::HingeJoint> connectionHJ; // empty when not holding, or once broken
    float lastGrabTime = 0;
    engine::Ref<engine::SceneObject> lastGrabObject;
    GrabLimbState state = GrabLimbState::none;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("limb", &GrabLimb::limb).Add("grabPoint", &GrabLimb::grabPoint);
    }
};

template <>
struct engine::EnumNames<GrabLimbState> {
    static constexpr std::array<std::pair<std::string_view, GrabLimbState>, 2> values{
        {{"none", GrabLimbState::none}, {"grab", GrabLimbState::grab}}};
};
