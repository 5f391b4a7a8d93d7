#pragma once
// What an Animator plays: float parameters and layers of named states.
// Files: content/animations/NAME.json, loaded as the resource "animations/NAME":
//   {"parameters": [{"name": "runSpeed", "value": 1}],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "idle",
//                "states": [{"name": "idle", "clip": "animations/Stickman/idle"},
//                           {"name": "run3", "clip": "animations/Stickman/run3", "speedParameter": "runSpeed"},
//                           {"name": "hit_0", "clip": "animations/Stickman/hit_0", "next": "idle",
//                            "nextTransition": 0.25}]}]}
// Each layer overrides the layers below it by its weight, on the properties its states animate.
// A state without a clip animates nothing (its layer lets the layers below show through).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    std::string speedParameter;  // a float parameter multiplying the speed, when set
    std::string next;            // the state that follows when a clip that does not loop ends
    float nextTransition = 0.25f;  // of the ending state's length

    // Seconds of the state at speed 1 (0 without a clip).
    float Length() const { return clip ? clip->duration : 0; }

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("name", &AnimatorState::name)
            .Add("clip", &AnimatorState::clip)
            .Add("speed", &AnimatorState::speed)
            .Add("speedParameter", &AnimatorState::speedParameter)
            .Add("next", &AnimatorState::next)
            .Add("nextTransition", &AnimatorState::nextTransition);
    }
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    std::string defaultState;  // played at start and at every rebind; the first state when empty
    std::vector<AnimatorState> states;

    int FindState(const std::string& stateName) const;
    int DefaultStateIndex() const;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("name", &AnimatorLayer::name)
            .Add("weight", &AnimatorLayer::weight)
            .Add("defaultState", &AnimatorLayer::defaultState)
            .Add("states", &AnimatorLayer::states);
    }
};

struct AnimatorParameter {
    std::string name;
    float value = 0;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("name", &AnimatorParameter::name).Add("value", &AnimatorParameter::value);
    }
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("parameters", &AnimatorController::parameters).Add("layers", &AnimatorController::layers);
    }

    // The controller from its JSON; null after logging the errors.
    static std::shared_ptr<AnimatorController> FromJson(const Json& json, const std::string& name);
};

template <>
struct AssetLoader<AnimatorController> {
    static std::shared_ptr<AnimatorController> Load(const std::string& path);
};

}  // namespace engine
