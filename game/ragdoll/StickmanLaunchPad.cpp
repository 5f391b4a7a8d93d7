/*
 * Runs one launch at a time as a small state machine. OnUpdate leaves the waiting state once a
 * tracked limb is inside the area, then lets the player aim until every entry of trackLimbs is
 * past the far edge. With slow motion, that exit test runs inside the condition handed to the
 * slow-motion service; without it, OnUpdate makes the test itself. Both routes end in
 * JumpStickman, and the launched state blocks a second jump until LevelReset.
 */
#include "game/ragdoll/StickmanLaunchPad.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARTargetLimb.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ui/GameCanvas.h"

void StickmanLaunchPad::OnStart() {
    instance = this;
    GameEvents::RegisterEvent(GameActionInvoker(GameEventUID::launchPadLevelReset, GameEvent::onLevelReset,
                                                GameAction::Bind<StickmanLaunchPad>(this, &StickmanLaunchPad::LevelReset)));
}

// A unit vector: 0 degrees points along +x, 45 gives about (0.71, 0.71), and 120 points up and
// backwards.
glm::vec2 StickmanLaunchPad::jumpDir() const {
    float radians = glm::radians(jumpAngle);
    return {std::cos(radians), std::sin(radians)};
}

namespace {

void ShowForceJumpButton(bool show) {
    if (GameCanvas::instance && GameCanvas::instance->forceJumpButton)
        GameCanvas::instance->forceJumpButton->SetActive(show);
}

}  // namespace

void StickmanLaunchPad::OnUpdate() {
    if (state == LaunchPadState::enter_withSlowmotion || state == LaunchPadState::enter_withoutSlowmotion) {
        // Real time: the arrow turns at the same speed inside the slow motion.
        float direction = GameCanvas::instance ? static_cast<float>(GameCanvas::instance->controllerDirection) : 0;
        // A positive direction lowers the angle by 180 degrees per second, so half a second at
        // direction 1 turns 45 into -45.
        jumpAngle = std::clamp(jumpAngle + engine::Time::UnscaledDeltaTime() * -direction * 180, -90.0f, 120.0f);
        DrawArrow();
    } else if (state == LaunchPadState::beforeEnter && GetLimbsCountInArea() > 0) {
        ShowForceJumpButton(true);
        // An unset preference reads as 1, so slow motion is the default.
        if (engine::Preferences::GetInt("useSlowmotion", 1) != 1) {
            state = LaunchPadState::enter_withoutSlowmotion;
        } else {
            state = LaunchPadState::enter_withSlowmotion;
            // The service outlives the level: the hold ends if the pad is gone.
            engine::Ref<StickmanLaunchPad> pad(this);
            if (Slowmotion* slow = Slowmotion::instance())
                slow->CreateSlowmotion(SlowmotionParameters(SlowmotionType::eventControlled, 0.2f, 0.5f, 0, 0.5f,
                                                            [pad] { return !pad || pad->TrackLimbsLeftArea(); }));
        }
    }
    // Not part of the chain above, so it also runs in the update that has just entered the area.
    if (state == LaunchPadState::enter_withoutSlowmotion && GetLimbsCountAfterArea() == static_cast<int>(trackLimbs.size()))
        JumpStickman();
}

// Launches as a side effect of being asked, and true ends the hold. It also answers true when the
// jump has already happened by another route.
bool StickmanLaunchPad::TrackLimbsLeftArea() {
    if (state == LaunchPadState::enter_withSlowmotion) {
        if (GetLimbsCountAfterArea() != static_cast<int>(trackLimbs.size())) return false;
        JumpStickman();
        return true;
    }
    return state == LaunchPadState::launched;
}

// Both edges are exclusive. A null limb takes the start position only to have a value, and is then
// left out of the count.
int StickmanLaunchPad::GetLimbsCountInArea() const {
    if (!areaStart || !areaEnd) return 0;
    float start = areaStart->transform.Position().x, end = areaEnd->transform.Position().x;
    return static_cast<int>(std::count_if(trackLimbs.begin(), trackLimbs.end(), [&](const auto& limb) {
        float x = limb ? limb->transform().Position().x : start;
        return limb && start < x && x < end;
    }));
}

int StickmanLaunchPad::GetLimbsCountAfterArea() const {
    if (!areaEnd) return 0;
    float end = areaEnd->transform.Position().x;
    return static_cast<int>(std::count_if(trackLimbs.begin(), trackLimbs.end(),
                                          [&](const auto& limb) { return limb && limb->transform().Position().x > end; }));
}

void StickmanLaunchPad::DrawArrow() {
    if (!arrow) return;
    if (player && player->stickmanAnim)
        if (SARTargetLimb* spine = player->stickmanAnim->GetLimb("spine0")) {
            glm::vec3 at = spine->transform().Position();
            arrow->transform.SetPosition({at.x, at.y, arrow->transform.Position().z});
        }
    glm::vec2 d = jumpDir();
    // atan2 turns the direction back into the aim angle in degrees.
    arrow->transform.SetAngle(glm::degrees(std::atan2(d.y, d.x)));
    glm::vec3 scale = arrow->transform.localScale();
    scale.x = maxArrowLength;
    arrow->transform.SetLocalScale(scale);
}

void StickmanLaunchPad::JumpStickman() {
    if (state == LaunchPadState::launched) return;
    // Set before DoJump, so a nested call returns at the check above.
    state = LaunchPadState::launched;
    glm::vec2 d = jumpDir();
    d = glm::length(d) <= 0.00001f ? glm::vec2(0) : glm::normalize(d);
    float forcePercent = GameCanvas::instance ? GameCanvas::instance->jumpForcePercent : 0;
    if (player) player->DoJump({d.x, d.y, 0}, forcePercent);
    ShowForceJumpButton(false);
}

void StickmanLaunchPad::LevelReset() {
    state = LaunchPadState::beforeEnter;
    if (arrow) {
        glm::vec3 scale = arrow->transform.localScale();
        // Zero length collapses the arrow until DrawArrow stretches it to maxArrowLength again.
        scale.x = 0;
        arrow->transform.SetLocalScale(scale);
    }
    jumpAngle = 45;
}
