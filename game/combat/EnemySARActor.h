#pragma once
// The root of an enemy's physical ragdoll: the player's ragdoll step (stiffness states, joint
// following, the ground orientation torque that keeps it standing, grabbing) with the enemy's
// differences, its impacts turned into damage for the enemy controller, and the operations of
// its death: going limp, losing limbs, fading out, the kill's slow motion.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "engine/physics/LayerMask.h"
#include "game/combat/EnemyLimbImpactInfo.h"
#include "game/combat/EnemySARLimb.h"
#include "game/combat/IDamageable.h"
#include "game/ragdoll/GrabLimb.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"
#include "game/ragdoll/SARActor.h"

class EnemyController;

namespace SARSystem {

class EnemySARActor : public engine::Component, public IOutfitLimbsHolder, public IDamageable {
public:
    engine::Ref<EnemyController> enemyController;
    std::vector<engine::Ref<EnemySARLimb>> limbs;
    bool doSimulation = false;
    bool _accelerateBody = false;
    bool applyMotionForce = false;
    bool applyHingeJointSettings = false;
    bool useJointsFrequencyStates = false;
    engine::Ref<EnemySARLimb> accelerationLimb;
    std::vector<engine::Ref<EnemySARLimb>> dragAccelerationLimbs;
    glm::vec3 addMotionForce{0};
    float torquePower = 5;
    bool isGrounded = false;
    float dragForce = 5;
    float angularDragForce = 5;
    float accelerateAngleModifyValue = 1;
    JointsFrequencyState _jfs = JointsFrequencyState::air_0;
    float switchGroundAirDelay = 0.3f;
    float lastGroundTouchTime = 0;
    float lastUngroundTime = 0;
    float air_0TimeAmount = 0, air_1TimeAmount = 0, air_2TimeAmount = 0;
    float ground_0TimeAmount = 0, ground_1TimeAmount = 0, ground_2TimeAmount = 0;
    std::vector<engine::Ref<engine::SceneObject>> outfitLimbs;
    int32_t destroyJointsCount = 2;

    bool useAutoGrab = true;
    engine::LayerMask grabMask;
    float grabRadius = 0.2f;
    float grabBreakForce = 4000;
    float grabBreakTorque = 4000;
    float onGrabLostDelay = 0.75f;
    std::vector<GrabLimb> grabLimbs;
    float minHitThreshold = 25;
    float maxHitDamage = 100;
    // The one routine that fades the dying limbs, made with the enemy (a death in play
    // allocates nothing) and started by the first limb to die (EnemySARLimb::DisapearAnimation).
    std::optional<engine::Routine> limbsFadeRoutine;
    engine::RoutineHandle limbsFade;

    bool accelerateBody() const { return _accelerateBody; }
    // Off also frees the drag limbs (angular drag 0.05, drag 0): the figure collapses.
    void accelerateBody(bool value);
    JointsFrequencyState jfs() const { return _jfs; }
    void jfs(JointsFrequencyState value);
    bool isGrabbing() const;

    void AddForceToLimbs(const glm::vec3& force);
    void AddTorqueToLimbs(const glm::vec3& torque);
    EnemySARLimb* GetLimb(const std::string& name) const;
    std::vector<engine::Transform*> GetLimbs() override;
    int GetLimbID(const engine::Transform* limb) override;
    void TakeDamage(DamageInfo) override {}
    void Ungrab();

    void GetLimbImpact(EnemyLimbImpactInfo info);
    // Springs to 0 on every moveable limb; with dismember, breaks destroyJointsCount of their joints.
    void AffectLimbsOnDeath(bool dismember);
    void DisapearAllLimbs();
    void CreateSlowmotionPlusCameraFollow(engine::SceneObject* target);

    void OnStart() override;
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f);

private:
    void SetGrounded(bool touching);
    void ApplyStiffnessState();
    bool StepLimbs();
    void OrientationTorque();
    // A blood burst at the collision's first contact, sized by the hit's strength.
    void Bleed(const engine::Collision& collision, float percent);
    void GrabScan();
    void TryGrab(GrabLimb& hand);

    std::vector<engine::HingeJoint*> deathJoints;  // AffectLimbsOnDeath's picks, kept storage
};

template <class T>
void EnemySARActor::Fields(engine::FieldList<T>& f) {
    using A = EnemySARActor;
    f.Add("enemyController", &A::enemyController).Add("limbs", &A::limbs);
    f.Add("doSimulation", &A::doSimulation).Add("accelerateBody", &A::_accelerateBody);
    f.Add("applyMotionForce", &A::applyMotionForce).Add("applyHingeJointSettings", &A::applyHingeJointSettings);
    f.Add("useJointsFrequencyStates", &A::useJointsFrequencyStates);
    f.Add("accelerationLimb", &A::accelerationLimb).Add("dragAccelerationLimbs", &A::dragAccelerationLimbs);
    f.Add("addMotionForce", &A::addMotionForce).Add("torquePower", &A::torquePower);
    f.Add("dragForce", &A::dragForce).Add("angularDragForce", &A::angularDragForce);
    f.Add("accelerateAngleModifyValue", &A::accelerateAngleModifyValue);
    f.Add("switchGroundAirDelay", &A::switchGroundAirDelay);
    f.Add("air_0TimeAmount", &A::air_0TimeAmount).Add("air_1TimeAmount", &A::air_1TimeAmount);
    f.Add("air_2TimeAmount", &A::air_2TimeAmount).Add("ground_0TimeAmount", &A::ground_0TimeAmount);
    f.Add("ground_1TimeAmount", &A::ground_1TimeAmount).Add("ground_2TimeAmount", &A::ground_2TimeAmount);
    f.Add("outfitLimbs", &A::outfitLimbs).Add("destroyJointsCount", &A::destroyJointsCount);
    f.Add("useAutoGrab", &A::useAutoGrab).Add("grabMask", &A::grabMask).Add("grabRadius", &A::grabRadius);
    f.Add("grabBreakForce", &A::grabBreakForce).Add("grabBreakTorque", &A::grabBreakTorque);
    f.Add("onGrabLostDelay", &A::onGrabLostDelay).Add("grabLimbs", &A::grabLimbs);
    f.Add("minHitThreshold", &A::minHitThreshold).Add("maxHitDamage", &A::maxHitDamage);
}

}  // namespace SARSystem
