/*
 * Plays the figure's animations, answers look-ups of its bones, and handles footsteps, visibility
 * and the level reset. Bones are addressed by their index in limbs, and the colour lists run
 * parallel to it. OnStart records the position that LevelReset returns to, so it has to come
 * first.
 */
#include "game/ragdoll/StickmanAnimator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "game/camera_sound/SoundManager.h"
#include "game/combat/ParticleManager.h"

namespace {

// A soft thud at 2% of the effects volume.
void PlayFootStepSound() {
    SoundPlaySettings s;
    s.pitch = engine::Random::Range(0.8f, 1.0f);
    s.volume = std::clamp(engine::Preferences::GetFloat("effectsVolume", 1), 0.0f, 1.0f) * 0.02f;
    s.sound = SoundManager::GetResourcesClip("impacts/impact_1");
    SoundManager::PlaySound(s);
}

}  // namespace

void StickmanAnimator::OnStart() {
    startResetPosition = transform().Position();
    // Stops at the shorter list, so bones without a listed colour keep their own.
    for (std::size_t i = 0; i < limbs.size() && i < stickmanLimbsColors.size(); ++i)
        if (engine::SpriteRenderer* sprite = SpriteOf(i)) sprite->color = stickmanLimbsColors[i];
}

// The index is not checked here, so callers keep it below limbs.size(). A missing bone, graphics
// object or renderer gives null.
engine::SpriteRenderer* StickmanAnimator::SpriteOf(std::size_t bone) const {
    SARTargetLimb* limb = limbs[bone].get();
    engine::SceneObject* graphics = limb ? limb->limbGraphics.get() : nullptr;
    return graphics ? graphics->GetComponent<engine::SpriteRenderer>() : nullptr;
}

SARTargetLimb* StickmanAnimator::GetLimb(std::string_view name) const {
    for (const auto& limb : limbs)
        if (limb && limb->name == name) return limb.get();
    return nullptr;
}

std::vector<engine::Transform*> StickmanAnimator::GetLimbs() {
    std::vector<engine::Transform*> points;
    for (const auto& limb : limbs) {
        engine::SceneObject* graphics = limb ? limb->limbGraphics.get() : nullptr;
        // Bones without graphics stay as null, which keeps positions equal to bone indices.
        points.push_back(graphics ? &graphics->transform : nullptr);
    }
    return points;
}

// The test for a null limb is needed because GetLimbs can contain nulls, which would otherwise
// match it and return a bone's index instead of -1.
int StickmanAnimator::GetLimbID(const engine::Transform* limb) {
    std::vector<engine::Transform*> points = GetLimbs();
    for (std::size_t i = 0; i < points.size(); ++i)
        if (limb && points[i] == limb) return static_cast<int>(i);
    return -1;
}

void StickmanAnimator::PlayAnimation(const std::string& animation) {
    if (anim) anim->Play(animation);
}

// Starts two states in turn: the stunt under its enum name, then "idle_hjs".
void StickmanAnimator::PlayAnimationUsingHJS(Stunt stunt) {
    PlayAnimation(std::string(engine::EnumName(stunt)));
    PlayAnimation("idle_hjs");
}

void StickmanAnimator::PlayAnimationUsingHJS(const std::string& stunt) {
    // Text is turned into a Stunt first, so only names known to the enum reach the animator.
    if (auto member = StuntFromName(stunt)) {
        PlayAnimationUsingHJS(*member);
        return;
    }
    // Names come from the shop catalogue and the saved default stunt: a stale one plays nothing.
    engine::Log::Warning("No stunt named '" + stunt + "'");
}

// A step sounds and raises dust 0.1 below the left foot or 0.1 above the right one.
void StickmanAnimator::LeftLegTouchesGround() { FootStep("lleg3", -0.1f); }
void StickmanAnimator::RightLegTouchesGround() { FootStep("rleg3", 0.1f); }

void StickmanAnimator::FootStep(std::string_view foot, float lift) {
    // A hidden figure makes neither sound nor dust, though its animation may still report steps.
    if (!visible) return;
    PlayFootStepSound();
    SARTargetLimb* bone = GetLimb(foot);
    // The sound has already played by now; a missing foot bone only leaves out the dust.
    if (!bone) return;
    glm::vec3 at = bone->transform().Position() + glm::vec3(0, lift, 0);
    ParticleManager::instance()->CreateParticle(ParticleManager::kDustPath, at, engine::RotationZ(270),
                                                EmissionParticleSettings{0.5f, 5, 25, 15, 45});
}

void StickmanAnimator::BecameVisible(bool visible) {
    this->visible = visible;
    // The colours are saved once, on the first call and before anything is hidden. Saving them on
    // each call would store the transparent colour after a hide, and the figure could not be shown
    // again.
    if (beforeBecameInvisibleColors.empty())
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            engine::SpriteRenderer* sprite = SpriteOf(i);
            beforeBecameInvisibleColors.push_back(sprite ? sprite->color : engine::Color{});
        }
    // Hiding writes a fully transparent colour and showing writes the saved one, so the bones'
    // objects stay active throughout.
    for (std::size_t i = 0; i < limbs.size() && i < beforeBecameInvisibleColors.size(); ++i)
        if (engine::SpriteRenderer* sprite = SpriteOf(i))
            sprite->color = visible ? beforeBecameInvisibleColors[i] : engine::Color{0, 0, 0, 0};
}

void StickmanAnimator::LevelReset() {
    // Rebinding comes before the idle animation starts, so that it does not undo it.
    if (anim) anim->Rebind();
    transform().SetPosition(startResetPosition);
    PlayAnimation("idle");
    // Shows a figure that was hidden when the level ended, and puts back its saved colours.
    BecameVisible(true);
}
