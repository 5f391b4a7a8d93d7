#pragma once
// The level's player: ties the animated figure and the physical ragdoll together and hands
// over between them at the jump; turns the charge into the jump force, forwards the rotate
// input, starts stunts, plays the finish slow motion and puts everything back at a reset.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "game/camera_sound/CameraFollow.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"

namespace SARSystem {
class SARActor;
}
class StickmanAnimator;
class OutfitManager;
class WeaponManager;

class PlayerController : public engine::Component {
public:
    static inline engine::Ref<PlayerController> instance;

    engine::Ref<SARSystem::SARActor> stickmanPhysics;
    engine::Ref<StickmanAnimator> stickmanAnim;
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<OutfitManager> outfitManager;
    engine::Ref<WeaponManager> weaponManager;
    float maxJumpFoce = 700;
    glm::vec2 minMaxJumpForce{0, 100000};
    float torqueForce = 3;
    float skinSkillDamageModificator = 1;

    void StartRunning();
    void DoJump(glm::vec3 direction, float forcePercent);
    // maxJumpFoce x charge x the outfit's jump multiplier, within minMaxJumpForce.
    float JumpForce(float forcePercent) const;
    void GetControlls(float controllDirection);
    void Ungrab();
    void ShowUngrabButton(bool show);
    void SetCameraTarget(engine::SceneObject* _target);
    void ActivateStunt(const std::string& stuntName);
    void ActivateDefaultStunt();
    void CopyPhysicsToDummy();
    // Wears that outfit on the animated figure (the outfit shop, when it closes).
    void LoadStickmanAnimationSkinPreset(int32_t presetID);

    void OnJump();
    void OnJumpFailed();
    void OnGameEnd();
    void OnLevelReset();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("stickmanPhysics", &PlayerController::stickmanPhysics).Add("stickmanAnim", &PlayerController::stickmanAnim);
        f.Add("cameraFollow", &PlayerController::cameraFollow).Add("maxJumpFoce", &PlayerController::maxJumpFoce);
        f.Add("minMaxJumpForce", &PlayerController::minMaxJumpForce).Add("torqueForce", &PlayerController::torqueForce);
        f.Add("outfitManager", &PlayerController::outfitManager).Add("weaponManager", &PlayerController::weaponManager);
    }

private:
    // The torso of the animated figure or of the ragdoll.
    engine::SceneObject* AnimatedSpine() const;
    engine::SceneObject* PhysicsSpine() const;
    // The worn outfit onto the animated figure, or onto the ragdoll.
    void LoadOutfit(IOutfitLimbsHolder* holder);
    // The outfit and the equipped weapon onto the ragdoll (at the jump).
    void DressRagdoll();
};
