#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

void AnimatorSystem::Animate(float dt) {
    advancing = true;
    // Animators enabled by an event during the pass start moving next frame.
    const Engine* engine = Engine::CurrentOrNull();
    std::size_t count = animators.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Each animator's memory went cold since the last frame: the next ones are asked for ahead.
        if (i + 2 < count) animators[i + 2].Prefetch();
        if (i + 1 < count)
            if (const Animator* next = animators[i + 1].get()) next->PrefetchState();
        if (Animator* animator = animators[i].get(); animator && !(engine && engine->IsPaused(animator->sceneObject())))
            animator->Advance(animator->unscaledTime ? Time::UnscaledDeltaTime() : dt);
    }
    advancing = false;
    std::erase_if(animators, [](const Ref<Animator>& a) { return !a; });
}

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end()) animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    auto it = std::find(animators.begin(), animators.end(), &animator);
    if (it == animators.end()) return;
    if (advancing) *it = nullptr;
    else animators.erase(it);
}

}  // namespace engine
