/*
 * Moves the alpha of a group of canvas renderers from a start to an end value over time. Fade
 * starts a routine for each accepted request on one shared component, which instance() finds or
 * creates and OnCreate registers. Each routine works on its own copy of the settings and on a
 * renderer list gathered once, at its start.
 */
#include "game/ui/UIFader.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

using Renderers = std::vector<engine::Ref<engine::CanvasRenderer>>;

Renderers FadedRenderers(const FadeSettings& s) {
    Renderers result;
    if (!s.fadeGroupRoot) return result;
    for (auto* renderer : s.fadeGroupRoot->GetComponentsInChildren<engine::CanvasRenderer>()) {
        // Exceptions match the renderer itself, so the children of an excepted one still fade
        // unless they are listed too.
        bool excepted = std::any_of(s.fadeExceptions.begin(), s.fadeExceptions.end(),
                                    [&](const auto& exception) { return exception == renderer; });
        if (!excepted) result.emplace_back(renderer);
    }
    return result;
}

void SetAlpha(const Renderers& renderers, float alpha) {
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetAlpha(alpha);
}

}  // namespace

UIFader* UIFader::instance() {
    if (_instance) return _instance.get();
    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject* object = engine.CreateObject("UIFader");
    engine.KeepAcrossScenes(object);
    return object->AddComponent<UIFader>();
}

void UIFader::OnCreate() {
    _instance = this;
    sceneObject().runsWhilePaused = true;  // a service of the interface
}

void UIFader::Fade(FadeSettings s) {
    if (canFade) engine::StartRoutine(this, FadeRoutine(std::move(s)));
}

engine::Routine UIFader::FadeRoutine(FadeSettings s) {
    if (s.fadeGroupRoot) s.fadeGroupRoot->SetActive(true);
    Renderers renderers = FadedRenderers(s);
    // A fade of no length ends at once (a step of 1/0 would read as no progress on a still frame).
    if (s.fadeTime > 0) {
        // With fadeTime 0.2 the speed is 5: a frame of 0.02 s moves t by 0.1, so the fade takes
        // about ten frames.
        float speed = 1 / s.fadeTime;
        for (float t = 0; t < 1;) {
            t += engine::Time::DeltaTime() * speed;
            SetAlpha(renderers, s.startAlpha + (s.endAlpha - s.startAlpha) * std::clamp(t, 0.0f, 1.0f));
            co_await engine::NextFrame{};
        }
    }
    // Also sets the result for a fadeTime of zero or less, where the loop is skipped.
    SetAlpha(renderers, s.endAlpha);
    if (s.fadeGroupRoot) s.fadeGroupRoot->SetActive(s.activateRoot);
}
