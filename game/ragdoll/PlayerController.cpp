/*
 * Runs the player through a level as two figures, an animated one until the jump and a physical
 * one from then on. OnStart dresses the animated figure and registers the event handlers. DoJump
 * switches the figures, pushes the ragdoll and then raises the jump event; OnJump handles the
 * simulation flag, the camera and the ragdoll's clothes, while a failed jump does the switch in
 * its own handler. OnLevelReset brings the animated figure back and returns the camera to it.
 * References are tested before use, so a missing part drops its own steps and leaves the others
 * running.
 */
#include "game/ragdoll/PlayerController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Input.h"
#include "game/camera_sound/CameraFollow.h"
#include "game/core/GameController.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/OutfitManager.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/WeaponManager.h"
#include "game/ui/GameCanvas.h"

using engine::Preferences;

// The controller created last becomes the instance.
void PlayerController::OnCreate() { instance = this; }

void PlayerController::OnStart() {
    SetCameraTarget(AnimatedSpine());
    LoadOutfit(stickmanAnim.get());
    if (weaponManager) weaponManager->LoadPlayerPreset(Preferences::GetInt("currentWeaponID", 0));
    auto bind = [this](uint32_t uid, GameEvent event, void (PlayerController::*method)()) {
        GameEvents::RegisterEvent(GameActionInvoker(uid, event, GameAction::Bind(this, method)));
    };
    bind(GameEventUID::playerOnJump, GameEvent::onJump, &PlayerController::OnJump);
    bind(GameEventUID::playerOnJumpFailed, GameEvent::onJumpFailed, &PlayerController::OnJumpFailed);
    bind(GameEventUID::playerOnGameEnd, GameEvent::end, &PlayerController::OnGameEnd);
    bind(GameEventUID::playerOnLevelReset, GameEvent::onLevelReset, &PlayerController::OnLevelReset);
}

void PlayerController::OnUpdate() {
    float axis = engine::Input::GetAxisRaw("Horizontal");
    if (axis != 0 && stickmanPhysics) stickmanPhysics->AddControllTorque(axis);
}

// Null when the figure or its "spine0" limb is missing; SetCameraTarget passes that on to the
// camera as it is.
engine::SceneObject* PlayerController::AnimatedSpine() const {
    SARTargetLimb* spine = stickmanAnim ? stickmanAnim->GetLimb("spine0") : nullptr;
    return spine ? &spine->sceneObject() : nullptr;
}

engine::SceneObject* PlayerController::PhysicsSpine() const {
    SARSystem::SARLimb* spine = stickmanPhysics ? stickmanPhysics->GetLimb("spine0") : nullptr;
    return spine ? &spine->sceneObject() : nullptr;
}

void PlayerController::StartRunning() {
    // Raised ahead of the test below, so listeners hear of the run even when there is no animator.
    GameEvents::Raise(GameEvents::OnStartRunning);
    if (!stickmanAnim || !stickmanAnim->anim) return;
    stickmanAnim->anim->applyRootMotion = true;
    stickmanAnim->anim->CrossFade("run3", 0.3f, 0, 0.7f);
}

void PlayerController::DoJump(glm::vec3 direction, float forcePercent) {
    // Read afresh at each jump, so a preference changed between two jumps takes effect.
    skinSkillDamageModificator = Preferences::GetFloatInRange("skinDamageMultiplier", 1, 0, 100);
    // Must come before the push: it activates the ragdoll and ends the limbs' kinematic mode, in
    // which a body does not respond to forces.
    CopyPhysicsToDummy();
    if (stickmanAnim) stickmanAnim->PlayAnimationUsingHJS(Stunt::stretch);
    if (stickmanPhysics) stickmanPhysics->AddForceToLimbs(JumpForce(forcePercent) * direction);
    // Started after the stretch, so a chosen default stunt follows it; with none stored, the
    // stretch is the last animation requested.
    ActivateDefaultStunt();
    GameEvents::Raise(GameEvents::OnJump);
}

// With the default 700, half a charge and a multiplier of 1.2, the force is 700 × 0.5 × 1.2 = 420,
// inside the default limits. minMaxJumpForce.x must not exceed y, since std::clamp is undefined
// for reversed bounds.
float PlayerController::JumpForce(float forcePercent) const {
    float force = maxJumpFoce * forcePercent * Preferences::GetFloatInRange("skinJumpForceMultiplier", 1, 0, 100);
    return std::clamp(force, minMaxJumpForce.x, minMaxJumpForce.y);
}

void PlayerController::CopyPhysicsToDummy() {
    if (!stickmanPhysics || !stickmanAnim) return;
    stickmanPhysics->sceneObject().SetActive(true);
    for (auto& limb : stickmanPhysics->limbs)
        if (limb && limb->rb()) limb->rb()->isKinematic = false;
    // Runs before the animated figure is shifted, so that a target belonging to that figure is
    // still at its old place.
    for (auto& limb : stickmanPhysics->limbs)
        if (limb) limb->ClipToTarget();
    // The shift is relative: a second call without a level reset between them would put the figure
    // 2000 away. OnLevelReset sets its z back to 0.
    stickmanAnim->transform().SetLocalPosition(stickmanAnim->transform().localPosition() + glm::vec3(0, 0, -1000));
    // Hidden but not deactivated, because DoJump and OnJumpFailed go on to play animations on this
    // figure.
    stickmanAnim->BecameVisible(false);
    stickmanPhysics->OnCopiedToDummy();
}

void PlayerController::GetControlls(float controllDirection) {
    if (stickmanPhysics) stickmanPhysics->AddControllTorque(controllDirection);
}

void PlayerController::Ungrab() {
    if (stickmanPhysics) stickmanPhysics->Ungrab();
}

void PlayerController::ShowUngrabButton(bool show) {
    if (GameCanvas::instance) GameCanvas::instance->ShowUngrabButton(show);
}

void PlayerController::SetCameraTarget(engine::SceneObject* _target) {
    if (cameraFollow) cameraFollow->target(_target);
}

void PlayerController::ActivateStunt(const std::string& stuntName) {
    if (stickmanAnim) stickmanAnim->PlayAnimationUsingHJS(stuntName);
}

void PlayerController::ActivateDefaultStunt() {
    std::string stunt = Preferences::GetString("default_stunt", "");
    if (!stunt.empty()) ActivateStunt(stunt);
}

// Without a valid preset nothing is called, so the holder keeps what it wears.
void PlayerController::LoadOutfit(IOutfitLimbsHolder* holder) {
    const OutfitPreset* outfit = outfitManager ? outfitManager->CurrentOutfit() : nullptr;
    if (holder && outfit) outfitManager->LoadPreset(*holder, *outfit);
}

void PlayerController::LoadStickmanAnimationSkinPreset(int32_t presetID) {
    if (!outfitManager) return;
    // The manager keeps this id, so DressRagdoll puts the same outfit on the ragdoll at the next
    // jump. The stored preference is not written here.
    outfitManager->currentPreset = presetID;
    LoadOutfit(stickmanAnim.get());
}

void PlayerController::DressRagdoll() {
    LoadOutfit(stickmanPhysics.get());
    // The weapon id is read again from the preferences, so the ragdoll gets the one stored at the
    // time of the jump.
    const WeaponPreset* weapon = weaponManager ? weaponManager->Preset(Preferences::GetInt("currentWeaponID", 0)) : nullptr;
    if (stickmanPhysics && weapon) weaponManager->LoadPresetToPhysics(*stickmanPhysics, *weapon);
}

// Does not call CopyPhysicsToDummy, as DoJump has done so before raising the event.
void PlayerController::OnJump() {
    if (stickmanPhysics) stickmanPhysics->doSimulation = true;
    SetCameraTarget(PhysicsSpine());
    DressRagdoll();
    if (GameCanvas::instance) GameCanvas::instance->ActivateDefaultStuntFrame(false, -1);
}

void PlayerController::OnJumpFailed() {
    if (!stickmanPhysics) return;
    stickmanPhysics->doSimulation = true;
    // DoJump is not part of this path, so the switch to the ragdoll happens here, again ahead of
    // the forces.
    CopyPhysicsToDummy();
    // A fixed push that ignores charge, outfit multiplier and limits: with the default 700 it is
    // (343, 98, 0).
    stickmanPhysics->AddForceToLimbs(maxJumpFoce * glm::vec3(0.49f, 0.14f, 0));
    stickmanPhysics->AddTorqueToLimbs({0, 0, -1000});
    if (stickmanAnim) {
        stickmanAnim->PlayAnimationUsingHJS("weak_0");
        stickmanAnim->PlayAnimation("stretch_hjs");
    }
    SetCameraTarget(PhysicsSpine());
    DressRagdoll();
    if (GameCanvas::instance) GameCanvas::instance->ActivateDefaultStuntFrame(false, -1);
}

// Acts only after a won parkour game, and only while the preference is 1, which is also its
// default. The slow motion and the camera shot are independent, so either one runs if the other's
// object is missing.
void PlayerController::OnGameEnd() {
    GameController* level = GameController::instance.get();
    if (Preferences::GetInt("useSlowmotion", 1) != 1 || !level || level->GetGameType() != GameType::parkour ||
        level->gameResult != GameResult::win)
        return;
    if (Slowmotion* slow = Slowmotion::instance())
        slow->CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.2f, 0.6f, 0.4f));
    if (cameraFollow && PhysicsSpine()) {
        TempFollowSettings shot;
        shot.target = PhysicsSpine();
        shot.targetCamSize = 4;
        shot.inTransitionTime = 0.2f;
        shot.followTime = 0.6f;
        shot.outTransitionTime = 1;
        cameraFollow->TempFollow(shot);
    }
}

void PlayerController::OnLevelReset() {
    if (weaponManager && stickmanPhysics) weaponManager->Clear(*stickmanPhysics);
    if (stickmanAnim) {
        glm::vec3 position = stickmanAnim->transform().Position();
        // Undoes the shift made by CopyPhysicsToDummy and keeps x and y. Setting z instead of
        // adding 1000 gives the same result whether or not a jump came before.
        stickmanAnim->transform().SetPosition({position.x, position.y, 0});
        stickmanAnim->LevelReset();
    }
    SetCameraTarget(AnimatedSpine());
    if (stickmanPhysics) stickmanPhysics->LevelReset();
    if (GameCanvas::instance) GameCanvas::instance->LevelReset();
    if (stickmanPhysics) stickmanPhysics->Ungrab();
    ShowUngrabButton(false);
}
