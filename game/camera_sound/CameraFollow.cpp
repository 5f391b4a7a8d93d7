#include "game/camera_sound/CameraFollow.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameEvents.h"

using engine::Time;

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Progress through a phase of that length after one more frame. A phase of no length ends
// in one step instead of dividing by zero.
float Advance(float t, float duration) {
    return duration > 0 ? t + Time::DeltaTime() / duration : std::numeric_limits<float>::max();
}

// Items leaving the field on one side come back on the other (about the holder's origin).
float Wrap(float value, float extent) {
    if (value < -extent) return extent - 0.1f;
    if (value > extent) return 0.1f - extent;
    return value;
}

}  // namespace

void CameraFollow::OnCreate() {
    instance = this;
    if (auto* camera = sceneObject().GetComponent<engine::Camera>()) startCamSize = camera->orthographicSize;
    GameEvents::RegisterEvent(GameActionInvoker(GameEventUID::cameraOnStartRunning, GameEvent::startRunning,
                                                GameAction::Bind(this, &CameraFollow::OnStartRunning)));
    GenerateParalax();
}

void CameraFollow::OnUpdate() {
    UpdateParalax();
    if (!_target || !TempRoutineStoped()) return;
    targetPosition = Goal(*_target, followOffset);
    StepTowards(targetPosition);
}

void CameraFollow::target(engine::SceneObject* value) {
    _target = value;
    if (!TempRoutineStoped()) currentRunningSettings.target = value;
}

void CameraFollow::TempFollow(TempFollowSettings settings) {
    if (!TempRoutineStoped()) return;
    temporaryFollowRoutine = engine::StartRoutine(this, tempFollow(std::move(settings)));
}

bool CameraFollow::TempRoutineStoped() const {
    // A routine stopped from outside (the object deactivated) counts as ended too.
    return temporaryFollowRoutine.Empty() || !temporaryFollowRoutine.IsRunning();
}

void CameraFollow::OnStartRunning() { engine::StartRoutine(this, runAllDefaultTempFollows()); }

void CameraFollow::AddDefaultTempCameraFollow() {
    TempFollowSettings preset;
    preset.targetCamSize = 10;
    preset.offset = {5.73f, 0, 0};
    preset.inTransitionTime = 1.5f;
    preset.followTime = 2;
    preset.outTransitionTime = 1;
    defaultTempFollows.insert(defaultTempFollows.begin(), preset);
}

engine::Routine CameraFollow::tempFollow(TempFollowSettings settings) {
    currentRunningSettings = std::move(settings);
    const TempFollowSettings& shot = currentRunningSettings;
    glm::vec3 start = transform().Position();
    co_await engine::WaitSeconds{shot.delayBeforeFollow};

    // A shot whose target is destroyed (or cleared) skips to the glide back.
    for (float t = 0; t <= 1 && shot.target;) {
        t = Advance(t, shot.inTransitionTime);
        float e = Ease(t);
        glm::vec3 goal = Goal(*shot.target, shot.offset);
        transform().SetPosition(start + (goal - start) * e);
        SetMainCameraSize(startCamSize + (shot.targetCamSize - startCamSize) * e);
        co_await engine::NextFrame{};
    }
    for (float t = 0; t <= 1 && shot.target;) {
        t = Advance(t, shot.followTime);
        StepTowards(Goal(*shot.target, shot.offset));
        co_await engine::NextFrame{};
    }
    // Cut short, the zoom returns from where it was rather than jumping to the shot's size.
    float fromSize = shot.target ? shot.targetCamSize : MainCameraSize(shot.targetCamSize);
    for (float t = 0; t <= 1;) {
        t = Advance(t, shot.outTransitionTime);
        if (_target) StepTowards(Goal(*_target, followOffset));
        SetMainCameraSize(fromSize + (startCamSize - fromSize) * Ease(t));
        co_await engine::NextFrame{};
    }
    SetMainCameraSize(startCamSize);
    temporaryFollowRoutine = {};
}

engine::Routine CameraFollow::runAllDefaultTempFollows() {
    for (size_t i = 0; i < defaultTempFollows.size(); ++i) {
        defaultTempFollows[i].target = _target;
        if (TempRoutineStoped()) TempFollow(defaultTempFollows[i]);
        // Wait for the shot that runs now, not for "no shot": the run-start event comes twice,
        // and a second copy of this routine must not move on while the first starts the next
        // shot, or it would play that shot again.
        engine::RoutineHandle running = temporaryFollowRoutine;
        engine::WaitUntil ended{[running] { return running.Empty() || !running.IsRunning(); }};
        co_await ended;
    }
}

void CameraFollow::GenerateParalax() {
    if (paralaxLayers.empty()) return;
    if (paralaxItemTemplate.Empty() || !paralaxItemsHolder) {
        engine::Log::Warning("CameraFollow: no parallax item template or holder, no parallax generated");
        return;
    }
    float count = static_cast<float>(paralaxLayers.size());
    for (size_t i = 0; i < paralaxLayers.size(); ++i) {
        ParalaxLayer& layer = paralaxLayers[i];
        layer.layer = static_cast<int32_t>(i);
        layer.items.clear();
        float position = static_cast<float>(i) / count;
        float size = paralaxItemsSizeCurve.Empty() ? 1 : paralaxItemsSizeCurve.Evaluate(position);
        for (int32_t n = 0; n < layer.itemsCount; ++n) {
            engine::SceneObject* item = engine::Instantiate(paralaxItemTemplate, paralaxItemsHolder.get());
            if (!item) return;  // the template failed to build; the loader logged why
            item->transform.SetLocalScale(item->transform.localScale() * size);
            float x = engine::Random::Range(-minMaxLocalXYPosition.x, minMaxLocalXYPosition.x) + offset.x;
            float y = engine::Random::Range(-minMaxLocalXYPosition.y, minMaxLocalXYPosition.y) + offset.y;
            item->transform.SetLocalPosition({x, y, 100});
            if (auto* sprite = item->GetComponent<engine::SpriteRenderer>())
                sprite->color = paralaxItemsGradient.Evaluate(position);
            layer.items.emplace_back(item);
        }
    }
}

void CameraFollow::UpdateParalax() {
    glm::vec2 camera(transform().Position());
    glm::vec2 moved = lastPosition - camera;
    for (ParalaxLayer& layer : paralaxLayers) {
        for (auto& item : layer.items) {
            if (!item) continue;
            glm::vec3 p = item->transform.localPosition();
            p.x = Wrap(p.x + moved.x * layer.motion, minMaxLocalXYPosition.x);
            p.y = Wrap(p.y + moved.y * layer.motion, minMaxLocalXYPosition.y);
            item->transform.SetLocalPosition(p);
        }
    }
    lastPosition = camera;
}

glm::vec3 CameraFollow::Goal(const engine::SceneObject& followed, const glm::vec3& goalOffset) const {
    glm::vec3 at = followed.transform.Position();
    return {at.x + goalOffset.x, at.y + goalOffset.y, transform().Position().z + goalOffset.z};
}

void CameraFollow::StepTowards(const glm::vec3& goal) {
    float k = Clamp01(Time::DeltaTime() * followSpeed);
    glm::vec3 current = transform().Position();
    transform().SetPosition(current + (goal - current) * k);
}

float CameraFollow::Ease(float t) const {
    // Without an authored curve the glide is linear.
    return Clamp01(tempFollowCurve.Empty() ? t : tempFollowCurve.Evaluate(t));
}

void CameraFollow::SetMainCameraSize(float size) {
    if (auto* camera = engine::Camera::Main()) camera->orthographicSize = size;
}

float CameraFollow::MainCameraSize(float fallback) {
    auto* camera = engine::Camera::Main();
    return camera ? camera->orthographicSize : fallback;
}
