#pragma once
// The take-off zone: while the running figure's tracked bones are inside it time slows, an
// arrow aims and the rotate buttons tilt it; once they are all past its far edge the figure
// is thrown along the arrow with the charged force.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "game/core/ILevelResetable.h"

class PlayerController;
class SARTargetLimb;

enum class LaunchPadState : int32_t { beforeEnter = 0, enter_withSlowmotion = 1, enter_withoutSlowmotion = 2, leave = 3, launched = 4 };

class StickmanLaunchPad : public engine::Component, public ILevelResetable {
public:
    static inline engine::Ref<StickmanLaunchPad> instance;

    LaunchPadState state = LaunchPadState::beforeEnter;
    engine::Ref<PlayerController> player;
    engine::Ref<engine::SceneObject> areaStart;
    engine::Ref<engine::SceneObject> areaEnd;
    std::vector<engine::Ref<SARTargetLimb>> trackLimbs;
    engine::Ref<engine::SceneObject> arrow;
    float maxArrowLength = 3;
    float jumpAngle = 45;

    glm::vec2 jumpDir() const;
    void JumpStickman();
    bool TrackLimbsLeftArea();
    int GetLimbsCountInArea() const;
    int GetLimbsCountAfterArea() const;
    void DrawArrow();
    void LevelReset() override;

    void OnStart() override;
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("player", &StickmanLaunchPad::player).Add("areaStart", &StickmanLaunchPad::areaStart);
        f.Add("areaEnd", &StickmanLaunchPad::areaEnd).Add("trackLimbs", &StickmanLaunchPad::trackLimbs);
        f.Add("arrow", &StickmanLaunchPad::arrow).Add("maxArrowLength", &StickmanLaunchPad::maxArrowLength);
        f.Add("jumpAngle", &StickmanLaunchPad::jumpAngle);
    }
};
