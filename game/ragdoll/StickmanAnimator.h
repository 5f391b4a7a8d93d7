#pragma once
// The top of an animated stick figure: its bones, the animator that poses them, the bone
// colours, stunts by name, foot steps, hiding and showing, and the level reset.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Registry.h"
#include "game/core/ILevelResetable.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"
#include "game/ragdoll/SARTargetLimb.h"
#include "game/ragdoll/Stunt.h"

namespace engine {
class SpriteRenderer;
}

class StickmanAnimator : public engine::Component, public IOutfitLimbsHolder, public ILevelResetable {
public:
    std::vector<engine::Ref<SARTargetLimb>> limbs;
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Color> stickmanLimbsColors;
    std::vector<engine::Color> beforeBecameInvisibleColors;
    glm::vec3 startResetPosition{0};

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("limbs", &StickmanAnimator::limbs)
            .Add("anim", &StickmanAnimator::anim)
            .Add("stickmanLimbsColors", &StickmanAnimator::stickmanLimbsColors)
            .Message("LeftLegTouchesGround", &StickmanAnimator::LeftLegTouchesGround)
            .Message("RightLegTouchesGround", &StickmanAnimator::RightLegTouchesGround);
    }

    void OnStart() override;

    // The first bone of that name, or null.
    SARTargetLimb* GetLimb(std::string_view name) const;
    // Each bone's sprite object, in bone order: where outfits and weapons attach.
    std::vector<engine::Transform*> GetLimbs() override;
    int GetLimbID(const engine::Transform* limb) override;

    void PlayAnimation(const std::string& animation);
    // The stunt's state, then the idle stiffness.
    void PlayAnimationUsingHJS(Stunt stunt);
    void PlayAnimationUsingHJS(const std::string& stunt);
    void OnJumpAnimation() { PlayAnimationUsingHJS(Stunt::stretch); }

    void LeftLegTouchesGround();
    void RightLegTouchesGround();

    void BecameVisible(bool visible);
    void LevelReset() override;

private:
    engine::SpriteRenderer* SpriteOf(std::size_t bone) const;
    void FootStep(std::string_view foot, float lift);

    // Hidden from the launch to the next reset: it keeps running for the ragdoll, silently.
    bool visible = true;
};
