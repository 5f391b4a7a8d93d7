/*
 * Holds the ragdoll's tuning values, its running state and the calls other components make on it,
 * along with the stiffness states that reach the animator by name. Tuning values and scene
 * references are listed in Fields; the timers, the current state and the physics snapshot are left
 * out and begin at the defaults written here. Limb lists may contain empty references, which the
 * code steps over while keeping their positions.
 */
#pragma once
// The root of the player's physical ragdoll: once per frame it picks a stiffness state from the
// ground and air timers, makes every limb follow its animated bone, rights the figure on the
// ground, grabs what the hands touch and turns impacts into effects. The player controller's
// jump and rotate input act through it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayerMask.h"
#include "game/core/ILevelResetable.h"
#include "game/ragdoll/GrabLimb.h"
#include "game/ragdoll/ILimbImpactGetter.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"
#include "game/ragdoll/LimbImpactInfo.h"
#include "game/ragdoll/SARLimb.h"
#include "game/ragdoll/TransformInfo.h"

class PlayerController;

// PickStiffnessState chooses among these from the grab, the ground contact and the timers.
enum class JointsFrequencyState : int32_t { air_0 = 0, air_1 = 1, air_2 = 2, ground_0 = 3, ground_1 = 4, ground_2 = 5, zero = 6 };

template <>
struct engine::EnumNames<JointsFrequencyState> {
    // The texts are used at run time: ApplyStiffnessState adds "_hjs" to them, so ground_1 needs
    // an animation state called "ground_1_hjs". Renaming one here means renaming that state as
    // well.
    static constexpr std::array<std::pair<std::string_view, JointsFrequencyState>, 7> values{
        {{"air_0", JointsFrequencyState::air_0},
         {"air_1", JointsFrequencyState::air_1},
         {"air_2", JointsFrequencyState::air_2},
         {"ground_0", JointsFrequencyState::ground_0},
         {"ground_1", JointsFrequencyState::ground_1},
         {"ground_2", JointsFrequencyState::ground_2},
         {"zero", JointsFrequencyState::zero}}};
};

namespace SARSystem {

// Limbs deliver their hits through ILimbImpactGetter, and limbs are looked up by index through
// IOutfitLimbsHolder.
class SARActor : public engine::Component,
                 public IOutfitLimbsHolder,
                 public ILimbImpactGetter,
                 public ILevelResetable {
public:
    engine::Ref<PlayerController> playerController;
    std::vector<engine::Ref<SARLimb>> limbs;
    // While this is false OnUpdate returns at once: no grabbing, no limb step and no change of
    // state. Hits are still handled, since they come from collisions.
    bool doSimulation = false;
    bool accelerateBody = false;
    bool applyMotionForce = false;
    // Lets the bone's spring and damper overwrite the hinge's own on each limb pass.
    bool applyHingeJointSettings = false;
    bool useJointsFrequencyStates = false;
    // The limb whose angle to its bone is corrected on the ground; without it or its target,
    // OrientationTorque does nothing.
    engine::Ref<SARLimb> accelerationLimb;
    std::vector<engine::Ref<SARLimb>> dragAccelerationLimbs;
    // Multiplied by the frame time before it is applied to each moveable limb.
    glm::vec3 addMotionForce{0};
    float torquePower = 5;
    float additionalTorquePower = 0;
    // Reread from the preferences in OnCopiedToDummy, so a changed skin takes effect with the next
    // throw.
    float skinSkillRotateTorqueMultiplier = 1;
    bool isGrounded = false;
    float dragForce = 5;
    float angularDragForce = 5;
    float accelerateAngleModifyValue = 1;
    // Change it through jfs(value) so that the animator follows; a direct write needs
    // ApplyStiffnessState after it.
    JointsFrequencyState _jfs = JointsFrequencyState::air_0;
    float switchGroundAirDelay = 0.3f;
    // The starts of the latest stay on the ground and of the latest stay in the air.
    float lastGroundTouchTime = 0;
    float lastUngroundTime = 0;
    float air_0TimeAmount = 0, air_1TimeAmount = 0, air_2TimeAmount = 0;
    float ground_0TimeAmount = 0, ground_1TimeAmount = 0, ground_2TimeAmount = 0;
    // The position in this list is the limb's id in GetLimbs and GetLimbID, so reordering it
    // changes the ids.
    std::vector<engine::Ref<engine::SceneObject>> outfitLimbs;
    // Runs parallel to limbs, entry by entry, as limbsStartPhysics does.
    std::vector<TransformInfo> limbsStartInfo;
    // The limbs' authored damping, spin limit and joint spring: the flight changes them (the
    // grounded orientation torque, the animated stiffness), and a throw after the level reset
    // must fly as a fresh one does.
    struct LimbPhysicsInfo {
        float drag = 0, angularDrag = 0, maxAngularVelocity = 0;
        engine::JointSpring spring;
    };
    std::vector<LimbPhysicsInfo> limbsStartPhysics;

    // Grabbing and impacts.
    bool useAutoGrab = true;
    engine::LayerMask grabMask;
    float grabRadius = 0.2f;
    float grabBreakForce = 4000;
    float grabBreakTorque = 4000;
    // For this long after a grab or an Ungrab, the hand refuses anything under the same topmost
    // parent as the last object it held.
    float onGrabLostDelay = 0.75f;
    float grabSwingForce = 6;
    // One entry per hand, with its joint, state and last object; hands grab and let go
    // independently.
    std::vector<GrabLimb> grabLimbs;
    // Damage at or below this gives no particles, flash or sound.
    float minHitThreshold = 25;
    // Has to stay above minHitThreshold, because the difference of the two is the divisor that
    // scales the damage.
    float maxHitDamage = 100;
    bool useAdvancedImpactSimulations = false;
    // The shortest pause between two impact sounds; screamSoundsThreshold does the same for
    // screams.
    float impactSoundsThreshold = 0.5f;
    float lastImpactSoundTime = 0;
    float screamSoundsThreshold = 1;
    float lastScreamSoundTime = 0;

    JointsFrequencyState jfs() const { return _jfs; }
    void jfs(JointsFrequencyState value);
    bool isGrabbing() const;

    void AddForceToLimbs(const glm::vec3& force);
    void AddTorqueToLimbs(const glm::vec3& torque);
    void AddControllTorque(float controllDirection);
    // Returns null when no limb has the name; with duplicates the first one wins. The limb still
    // belongs to the scene.
    SARLimb* GetLimb(const std::string& name) const;
    std::vector<engine::Transform*> GetLimbs() override;
    int GetLimbID(const engine::Transform* limb) override;
    void GetLimbImpact(LimbImpactInfo info) override;
    void LevelReset() override;
    void OnCopiedToDummy();
    void Ungrab();

    void OnCreate() override;
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f);

private:
    void SetGrounded(bool touching);
    void ChooseStiffnessState(bool grabbing);
    void ApplyStiffnessState();
    bool StepLimbs();
    void OrientationTorque();
    void GrabScan();
    bool TryGrab(GrabLimb& hand);
    void ActivateGrabbed(engine::SceneObject& object);
    void ImpactParticles(const LimbImpactInfo& info, float percent);
    void PlayImpactSounds(float damage);
};

// Ties each field to the name it is known by outside the code, so a new tuning value needs a line
// here as well as its declaration.
template <class T>
void SARActor::Fields(engine::FieldList<T>& f) {
    f.Add("playerController", &SARActor::playerController).Add("limbs", &SARActor::limbs);
    f.Add("doSimulation", &SARActor::doSimulation).Add("accelerateBody", &SARActor::accelerateBody);
    f.Add("applyMotionForce", &SARActor::applyMotionForce);
    f.Add("applyHingeJointSettings", &SARActor::applyHingeJointSettings);
    f.Add("useJointsFrequencyStates", &SARActor::useJointsFrequencyStates);
    f.Add("accelerationLimb", &SARActor::accelerationLimb).Add("dragAccelerationLimbs", &SARActor::dragAccelerationLimbs);
    f.Add("addMotionForce", &SARActor::addMotionForce).Add("torquePower", &SARActor::torquePower);
    f.Add("dragForce", &SARActor::dragForce).Add("angularDragForce", &SARActor::angularDragForce);
    f.Add("accelerateAngleModifyValue", &SARActor::accelerateAngleModifyValue);
    f.Add("switchGroundAirDelay", &SARActor::switchGroundAirDelay);
    f.Add("air_0TimeAmount", &SARActor::air_0TimeAmount).Add("air_1TimeAmount", &SARActor::air_1TimeAmount);
    f.Add("air_2TimeAmount", &SARActor::air_2TimeAmount).Add("ground_0TimeAmount", &SARActor::ground_0TimeAmount);
    f.Add("ground_1TimeAmount", &SARActor::ground_1TimeAmount).Add("ground_2TimeAmount", &SARActor::ground_2TimeAmount);
    f.Add("outfitLimbs", &SARActor::outfitLimbs);
    f.Add("useAutoGrab", &SARActor::useAutoGrab).Add("grabMask", &SARActor::grabMask);
    f.Add("grabRadius", &SARActor::grabRadius).Add("grabBreakForce", &SARActor::grabBreakForce);
    f.Add("grabBreakTorque", &SARActor::grabBreakTorque).Add("onGrabLostDelay", &SARActor::onGrabLostDelay);
    f.Add("grabSwingForce", &SARActor::grabSwingForce).Add("grabLimbs", &SARActor::grabLimbs);
    f.Add("minHitThreshold", &SARActor::minHitThreshold).Add("maxHitDamage", &SARActor::maxHitDamage);
    f.Add("useAdvancedImpactSimulations", &SARActor::useAdvancedImpactSimulations);
    f.Add("impactSoundsThreshold", &SARActor::impactSoundsThreshold);
    f.Add("screamSoundsThreshold", &SARActor::screamSoundsThreshold);
}

}  // namespace SARSystem
