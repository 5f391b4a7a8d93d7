/*
 * Fades sprite renderers from one colour to another by keeping a list of running fades and writing
 * their colours on each late advance. Starting a fade shows its first colour at once and appends
 * it; the list is walked in order, so a later fade overwrites an earlier one on the same renderer.
 * Finished fades, and those whose renderer is gone, are dropped after the walk.
 */
#include "engine/fx/ColorTweens.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::linear: return t;
        // Fast at first, slowing towards the end: t = 0.5 already gives 0.5 * 1.5 = 0.75.
        case Ease::outQuad: return t * (2 - t);
    }
    return t;
}

ColorTweens* ColorTweens::Running() {
    Engine* engine = Engine::CurrentOrNull();
    ColorTweens* system = engine ? engine->GetSystem<ColorTweens>() : nullptr;
    static bool warned = false;
    if (!system && !warned) {
        warned = true;
        Log::Warning("No colour tween system: tweens jump to their end");
    }
    return system;
}

void ColorTweens::Start(SpriteRenderer& renderer, Color from, Color to, float duration, Ease ease) {
    ColorTweens* system = Running();
    // Durations of zero or less never enter the list, so LateAdvance can divide by the duration.
    if (!system || duration <= 0) {
        renderer.color = to;
        return;
    }
    renderer.color = from;
    system->tweens.push_back({&renderer, from, to, duration, 0, ease});
}

void ColorTweens::StopAll(SpriteRenderer& renderer, bool jumpToEnd) {
    ColorTweens* system = Running();
    if (!system) return;
    std::erase_if(system->tweens, [&](const Tween& tween) {
        if (tween.renderer.get() != &renderer) return false;
        if (jumpToEnd) renderer.color = tween.to;
        return true;
    });
}

bool ColorTweens::IsTweening(const SpriteRenderer& renderer) {
    Engine* engine = Engine::CurrentOrNull();
    // Looked up without Running(), so a query never triggers the one-time warning.
    ColorTweens* system = engine ? engine->GetSystem<ColorTweens>() : nullptr;
    return system && std::any_of(system->tweens.begin(), system->tweens.end(),
                                 [&](const Tween& tween) { return tween.renderer.get() == &renderer; });
}

void ColorTweens::LateAdvance(float dt) {
    for (Tween& tween : tweens) {
        SpriteRenderer* renderer = tween.renderer.get();
        if (!renderer) continue;
        // Capped at the duration, so the last step evaluates at exactly 1 before the tween is
        // erased below.
        tween.elapsed = std::min(tween.elapsed + dt, tween.duration);
        renderer->color = Color::Lerp(tween.from, tween.to, Evaluate(tween.ease, tween.elapsed / tween.duration));
    }
    std::erase_if(tweens, [](const Tween& tween) { return !tween.renderer || tween.elapsed >= tween.duration; });
}

}  // namespace engine
