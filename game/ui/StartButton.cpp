/*
 * Turns a held press into a value between 0 and 1. While pressed, OnUpdate advances a phase and
 * shows the wave value it maps to. Release stops the phase, sends the snapped value on at once and
 * starts two routines: one settles the bar, the other hides the button later. The state goes from
 * none to pressed to released, and LevelReset brings it back to none for the next press.
 */
#include "game/ui/StartButton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "game/ui/GameCanvas.h"

namespace {
constexpr float halfPi = std::numbers::pi_v<float> / 2;
constexpr float settleSpeed = 6.6666665f;  // the settling lasts 0.15 s
constexpr float hideDelay = 2;
}  // namespace

float StartButton::Progress(float u) { return (std::sin(u - halfPi) + 1) / 2; }

// Compares the sine with its value 0.01 rad later to find the direction of the swing. With
// precision 0.05, phase 1 gives 0.23 and snaps up to 0.25, while the same 0.23 on the way down
// snaps to 0.20. A release at phase 0 gives 0.05, as rising adds a step even to a grid value.
float StartButton::SnapProgress(float u, float precision) {
    float p = Progress(u);
    bool rising = std::sin(u - halfPi) < std::sin(u - halfPi + 0.01f);
    float target = p - std::fmod(p, precision);
    if (rising) target += precision;
    return std::clamp(target, 0.0f, 1.0f);
}

void StartButton::OnPointerDown(const engine::PointerEventData&) {
    if (state != StartButtonState::none || !canStart) return;
    state = StartButtonState::pressed;
    unclampedProgress = 0;
}

void StartButton::OnPointerUp(const engine::PointerEventData&) {
    if (state == StartButtonState::pressed) SubmitProgress();
}

void StartButton::OnUpdate() {
    if (state != StartButtonState::pressed) return;
    unclampedProgress += engine::Time::DeltaTime() * speed;
    ShowProgress(Progress(unclampedProgress));
}

void StartButton::SubmitProgress() {
    float p = Progress(unclampedProgress);
    float target = SnapProgress(unclampedProgress, precision);
    state = StartButtonState::released;
    // p and target are computed first because the settling writes shown values, no longer a phase,
    // into unclampedProgress.
    LerpProgessToRoundValue(p, target);
    if (GameCanvas::instance) GameCanvas::instance->GetStartButtonPress(target);
    showButtonRoutine = engine::StartRoutine(this, hideLater(hideDelay));
}

void StartButton::LerpProgessToRoundValue(float currentProgress, float targetProgress) {
    engine::StartRoutine(this, lerpProgress(currentProgress, targetProgress));
}

engine::Routine StartButton::lerpProgress(float currentProgress, float targetProgress) {
    float t = 0;
    while (true) {
        t += engine::Time::DeltaTime() * settleSpeed;
        float v = currentProgress + (targetProgress - currentProgress) * std::clamp(t, 0.0f, 1.0f);
        unclampedProgress = v;
        ShowProgress(v);
        if (t > 1) co_return;
        co_await engine::EndOfFrame{};
    }
}

engine::Routine StartButton::hideLater(float delay) {
    co_await engine::WaitSeconds{delay};
    Show(false);
}

void StartButton::ShowProgress(float _progress) {
    if (!progressImage) return;
    progressImage->fillAmount = _progress;
    progressImage->color = progressGradient.Evaluate(_progress);
}

void StartButton::Show(bool show) {
    if (show) {
        sceneObject().SetActive(true);
        if (progressImage) progressImage->sceneObject().SetActive(true);
    } else {
        if (progressImage) progressImage->sceneObject().SetActive(false);
        sceneObject().SetActive(false);
    }
    showButtonRoutine = {};
}

void StartButton::LevelReset() {
    // Comes before Show, which empties the handle: a hide still waiting would otherwise switch the
    // button off during the new attempt.
    if (!showButtonRoutine.Empty()) engine::StopRoutine(showButtonRoutine);
    Show(true);
    unclampedProgress = 0;
    state = StartButtonState::none;
    if (progressImage) progressImage->color = engine::Color{0, 0, 0, 0};
}
