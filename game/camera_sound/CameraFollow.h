#pragma once
// The level camera: chases its target with a smoothed follow, can be taken over for a while by
// a temporary shot, and moves a generated field of background sprites as parallax.
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "game/camera_sound/ParalaxLayer.h"
#include "game/camera_sound/TempFollowSettings.h"

class CameraFollow : public engine::Component {
public:
    static inline engine::Ref<CameraFollow> instance;

    engine::Ref<engine::SceneObject> _target;
    glm::vec3 followOffset{0};
    float followSpeed = 7;
    float startCamSize = 0;
    TempFollowSettings currentRunningSettings;  // meaningful while a shot runs
    glm::vec3 targetPosition{0};
    engine::RoutineHandle temporaryFollowRoutine;
    engine::AnimationCurve tempFollowCurve;
    engine::TemplateRef paralaxItemTemplate;
    engine::Ref<engine::SceneObject> paralaxItemsHolder;
    std::vector<ParalaxLayer> paralaxLayers;
    engine::Gradient paralaxItemsGradient;
    engine::AnimationCurve paralaxItemsSizeCurve;
    glm::vec2 minMaxLocalXYPosition{40, 30};
    glm::vec2 offset{0};
    glm::vec2 lastPosition{0};
    std::vector<TempFollowSettings> defaultTempFollows;

    engine::SceneObject* target() const { return _target.get(); }
    // Retargeting during a shot redirects the shot as well.
    void target(engine::SceneObject* value);

    // Dropped, not queued, while another shot runs.
    void TempFollow(TempFollowSettings settings);
    bool TempRoutineStoped() const;
    void OnStartRunning();
    void AddDefaultTempCameraFollow();
    void GenerateParalax();
    void UpdateParalax();

    void OnCreate() override;
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("_target", &CameraFollow::_target)
            .Add("followOffset", &CameraFollow::followOffset)
            .Add("followSpeed", &CameraFollow::followSpeed)
            .Add("tempFollowCurve", &CameraFollow::tempFollowCurve)
            .Add("paralaxItemTemplate", &CameraFollow::paralaxItemTemplate)
            .Add("paralaxItemsHolder", &CameraFollow::paralaxItemsHolder)
            .Add("paralaxLayers", &CameraFollow::paralaxLayers)
            .Add("paralaxItemsGradient", &CameraFollow::paralaxItemsGradient)
            .Add("paralaxItemsSizeCurve", &CameraFollow::paralaxItemsSizeCurve)
            .Add("minMaxLocalXYPosition", &CameraFollow::minMaxLocalXYPosition)
            .Add("offset", &CameraFollow::offset)
            .Add("defaultTempFollows", &CameraFollow::defaultTempFollows);
    }

private:
    engine::Routine tempFollow(TempFollowSettings settings);
    engine::Routine runAllDefaultTempFollows();
    // (goal x, goal y) = followed x, y + offset; goal z = the camera's own z + offset z.
    glm::vec3 Goal(const engine::SceneObject& followed, const glm::vec3& goalOffset) const;
    // One step of the plain follow law towards the goal.
    void StepTowards(const glm::vec3& goal);
    float Ease(float t) const;
    static void SetMainCameraSize(float size);
    static float MainCameraSize(float fallback);
};
