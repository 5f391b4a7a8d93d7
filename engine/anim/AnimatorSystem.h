#pragma once
// Advances every enabled animator once per frame, in scaled time, after the updates and
// routines (their events call into components there).
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace engine {

class Animator;

class AnimatorSystem : public EngineSystem {
public:
    void Animate(float dt) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);

private:
    std::vector<Ref<Animator>> animators;  // removed ones become null until the pass ends
    bool advancing = false;
};

}  // namespace engine
