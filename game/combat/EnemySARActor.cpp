/*
 * Steps an enemy's ragdoll each frame and carries out its hits and death. OnUpdate runs the grab
 * scan, then the limb pass, whose ground contact sets isGrounded and its time stamps; those choose
 * the joint stiffness, and the orientation torque comes last. Limbs report impacts to
 * GetLimbImpact, which passes damage to the EnemyController; that in turn calls back here to stop
 * the acceleration, slacken joints, fade limbs and start the kill shot.
 */
#include "game/combat/EnemySARActor.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera_sound/CameraFollow.h"
#include "game/combat/EnemyController.h"
#include "game/combat/IWeapon.h"
#include "game/combat/ParticleManager.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/StiffnessState.h"

namespace SARSystem {
namespace {

float Now() { return static_cast<float>(engine::Time::GameTime()); }

bool Moveable(const engine::Ref<EnemySARLimb>& limb) { return limb && limb->limbType == SARLimbType::moveable; }

// The weapon on the hit object, or failing that on one of its parents.
IWeapon* WeaponOf(const engine::Collision& collision) {
    engine::SceneObject* other = collision.gameObject.get();
    return other ? other->GetComponentInParent<IWeapon>() : nullptr;
}

}  // namespace

void EnemySARActor::OnStart() {
    // OrientationTorque later raises this cap to 500 for the acceleration limb alone.
    for (auto& limb : limbs)
        if (limb && limb->rb()) limb->rb()->maxAngularVelocity = 12.5f;
    deathJoints.reserve(limbs.size());  // a death in play allocates nothing
    limbsFadeRoutine = EnemySARLimb::FadeLimbs(this);
    ParticleManager::instance();  // its bursts' pools are filled with the level, not in its first hit
}

void EnemySARActor::accelerateBody(bool value) {
    _accelerateBody = value;
    // Switching on sets just the flag, since OrientationTorque writes the drags every frame it
    // acts. Switching off has to reset them here, or the limbs would keep the last values written.
    if (value) return;
    for (auto& limb : dragAccelerationLimbs) {
        if (!limb || !limb->rb()) continue;
        limb->rb()->angularDrag = 0.05f;
        limb->rb()->drag = 0;
    }
}

void EnemySARActor::jfs(JointsFrequencyState value) {
    // OnUpdate calls this every frame, so without the check the cross-fade would start over each
    // time and never finish.
    if (value == _jfs) return;
    _jfs = value;
    ApplyStiffnessState();
}

void EnemySARActor::ApplyStiffnessState() {
    StickmanAnimator* figure = enemyController ? enemyController->stickmanAnimation.get() : nullptr;
    // The animation state's name is built from the enumerator's, air_0 giving air_0_hjs, so
    // renaming an enumerator changes which state is asked for.
    if (figure && figure->anim) figure->anim->CrossFade(std::string(engine::EnumName(_jfs)) + "_hjs", 0.5f, 2, 0.1f);
}

bool EnemySARActor::isGrabbing() const {
    for (const GrabLimb& hand : grabLimbs)
        if (hand.state == GrabLimbState::grab) return true;
    return false;
}

// The ground test rides on the limb pass, which loads every limb anyway: neither the grab scan
// nor the pass reads what it finds, and the stiffness pick sees the hands as before the scan.
void EnemySARActor::OnUpdate() {
    if (!doSimulation) return;
    bool grabbing = isGrabbing();
    if (useAutoGrab) GrabScan();
    SetGrounded(StepLimbs());
    if (useJointsFrequencyStates) {
        StiffnessTimes times{switchGroundAirDelay, {air_0TimeAmount, air_1TimeAmount, air_2TimeAmount},
                             {ground_0TimeAmount, ground_1TimeAmount, ground_2TimeAmount}};
        jfs(PickStiffnessState(_jfs, grabbing, isGrounded, Now(), lastGroundTouchTime, lastUngroundTime, times));
    }
    if (_accelerateBody) OrientationTorque();
}

// The stamps move only when contact begins or ends, so during steady contact they still tell when
// the figure landed or last left the ground.
void EnemySARActor::SetGrounded(bool touching) {
    if (touching && !isGrounded) lastGroundTouchTime = Now();
    if (!touching && isGrounded) lastUngroundTime = Now();
    isGrounded = touching;
}

// One pass over the limbs, as the player's ragdoll makes (SARActor::StepLimbs); returns whether
// one of them touches the ground.
bool EnemySARActor::StepLimbs() {
    bool touching = false;
    // Contact is gathered before the type check, so a limb that is not moveable can ground the
    // figure too. Stiffness likewise comes before the target check and reaches limbs that follow
    // nothing.
    ForEachLimbPrefetched(limbs, [this, &touching](EnemySARLimb& limb) {
        touching = touching || limb.isTouchingGround;
        if (limb.limbType != SARLimbType::moveable) return;
        if (applyHingeJointSettings) limb.ApplyTargetStiffness();
        if (!limb.target) return;
        if (applyMotionForce && limb.rb()) limb.rb()->AddForce(addMotionForce * engine::Time::DeltaTime());
        limb.StepJointSimulation();
    });
    return touching;
}

void EnemySARActor::OrientationTorque() {
    if (!isGrounded || !accelerationLimb || !accelerationLimb->target) return;
    glm::vec3 right = accelerationLimb->transform().Right();
    glm::vec3 up = accelerationLimb->target->transform.Up() * accelerateAngleModifyValue;
    // The signed angle in the plane from the limb's right axis to the target's up axis: right (1,
    // 0) and up (0, 1) give atan2(1, 0) = 90. A positive accelerateAngleModifyValue scales both
    // arguments and leaves the angle alone; a negative one turns it by half a circle.
    float r = glm::degrees(std::atan2(right.x * up.y - right.y * up.x, glm::dot(glm::vec2(right), glm::vec2(up))));
    // Folds -180 onto 180, so an exact half turn always pushes the same way.
    if (r <= -180) r += 360;
    if (auto* body = accelerationLimb->rb()) {
        body->maxAngularVelocity = 500;
        // The push grows with the error: 90 degrees at the default torquePower of 5 gives 450, and
        // an aligned limb gets none.
        body->AddRelativeTorque({0, 0, r * torquePower});
    }
    // Damping is strongest when aligned: k is 1 at 0 degrees, 0.5 at 90 and 0 at 180. With
    // dragForce 5 that means drag 5, 2.5 and 0, so a toppled figure turns freely and settles as it
    // comes upright.
    float k = std::abs(1 - std::abs(r / 180));
    for (auto& limb : dragAccelerationLimbs) {
        if (!limb || !limb->rb()) continue;
        limb->rb()->drag = k * dragForce;
        limb->rb()->angularDrag = k * angularDragForce;
    }
}

void EnemySARActor::GrabScan() {
    for (GrabLimb& hand : grabLimbs) {
        if (hand.state == GrabLimbState::grab) {
            // A broken or released joint reads as null here. The hand tries again on a later scan
            // at the earliest.
            if (!hand.connectionHJ) {
                hand.state = GrabLimbState::none;
                engine::Log::Info("OnGrabLost");
            }
            continue;
        }
        // The delay counts from the grab, not from its loss: at 0.75, a joint that broke after 0.5
        // leaves 0.25 to wait, one that held for 2 leaves nothing. Ungrab renews the stamp, so a
        // deliberate release waits in full.
        if (Now() > hand.lastGrabTime + onGrabLostDelay) TryGrab(hand);
    }
}

void EnemySARActor::TryGrab(GrabLimb& hand) {
    if (!hand.grabPoint || !hand.limb) return;
    glm::vec3 point = hand.grabPoint->transform.Position();
    auto found = engine::Physics::OverlapCircle(glm::vec2(point), grabRadius, grabMask);
    if (found.empty()) return;
    // Takes the first collider reported, with no search for the nearest.
    engine::Collider* collider = found.front();
    engine::SceneObject& object = collider->sceneObject();
    hand.lastGrabObject = &object;
    auto* body = object.GetComponent<engine::Rigidbody>();
    // The joint needs a body to hold on to. Scenery without one gets a kinematic body, which stays
    // put under the hand's pull.
    if (!body) {
        body = object.AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
    }
    auto* joint = hand.limb->sceneObject().AddComponent<engine::HingeJoint>();
    // Must be off, or the connected anchor set below would be computed by the engine instead. Both
    // anchors are local: the grab point in the limb's space, the nearest surface point in the
    // object's.
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedBody = body;
    joint->anchor = hand.limb->transform().InverseTransformPoint(point);
    joint->connectedAnchor = object.transform.InverseTransformPoint(engine::Physics::ClosestPoint(point, *collider));
    joint->breakForce = grabBreakForce;
    joint->breakTorque = grabBreakTorque;
    hand.connectionHJ = joint;
    hand.state = GrabLimbState::grab;
    hand.lastGrabTime = Now();
    engine::Log::Info("OnGrab");
}

void EnemySARActor::Ungrab() {
    for (GrabLimb& hand : grabLimbs) {
        if (!hand.connectionHJ) continue;
        // The hand's state stays grab until the next GrabScan finds the joint gone.
        hand.lastGrabTime = Now();
        engine::Destroy(hand.connectionHJ.get());
        hand.connectionHJ = nullptr;
    }
}

void EnemySARActor::AddForceToLimbs(const glm::vec3& force) {
    for (auto& limb : limbs)
        if (Moveable(limb) && limb->rb()) limb->rb()->AddForce(force);
}

void EnemySARActor::AddTorqueToLimbs(const glm::vec3& torque) {
    for (auto& limb : limbs)
        if (Moveable(limb) && limb->rb()) limb->rb()->AddTorque(torque);
}

EnemySARLimb* EnemySARActor::GetLimb(const std::string& name) const {
    for (auto& limb : limbs)
        if (limb && limb->limbName == name) return limb.get();
    return nullptr;
}

std::vector<engine::Transform*> EnemySARActor::GetLimbs() {
    std::vector<engine::Transform*> result;
    // Missing limbs stay in the list as null, so positions here match the indices GetLimbID
    // returns.
    for (auto& limb : outfitLimbs) result.push_back(limb ? &limb->transform : nullptr);
    return result;
}

int EnemySARActor::GetLimbID(const engine::Transform* limb) {
    for (size_t i = 0; i < outfitLimbs.size(); ++i)
        if (outfitLimbs[i] && &outfitLimbs[i]->transform == limb) return static_cast<int>(i);
    return -1;
}

void EnemySARActor::GetLimbImpact(EnemyLimbImpactInfo info) {
    float d = info.GetDamageValue();
    if (IWeapon* weapon = WeaponOf(info.collision)) {
        float skin = PlayerController::instance ? PlayerController::instance->skinSkillDamageModificator : 1;
        d *= weapon->GetDamageModificator() * skin;
    }
    float m = minHitThreshold, M = maxHitDamage;
    // With the defaults 25 and 100, damage 40 gives p = 15 / 75 = 0.2. Such a hit bleeds and tints
    // the limb, yet stays under the controller's default threshold of 50 and costs no health. From
    // 100 up it still bleeds but no longer tints.
    float p = (d - m) / (M - m);
    if (d > m) Bleed(info.collision, p);
    if (enemyController) enemyController->TakeDamage(d);
    if (m < d && d < M && info.limb) info.limb->HitColorAnimation(p, ParticleManager::GetBloodColor());
}

void EnemySARActor::Bleed(const engine::Collision& collision, float percent) {
    auto contacts = collision.contacts();
    glm::vec3 point = contacts.empty() ? transform().Position() : contacts.front().point;
    // The struct lists both lower bounds first: 5 to 15 particles at percent 0, 25 to 45 at
    // percent 1.
    EmissionParticleSettings settings{percent, 5, 25, 15, 45};
    ParticleManager::instance()->CreateParticle(ParticleManager::kBloodPath, point,
                                                engine::RotationZ(engine::Random::Range(0.0f, 360.0f)), settings);
}

void EnemySARActor::AffectLimbsOnDeath(bool dismember) {
    std::vector<engine::HingeJoint*>& joints = deathJoints;
    // Drops the pointers of an earlier call, whose joints may be destroyed by now.
    joints.clear();
    for (auto& limb : limbs) {
        if (!Moveable(limb) || !limb->hj()) continue;
        limb->hj()->spring.spring = 0;
        joints.push_back(limb->hj());
    }
    if (!dismember) return;
    for (int32_t i = 0; i < destroyJointsCount && !joints.empty(); ++i) {
        int pick = engine::Random::Range(0, static_cast<int>(joints.size()));
        engine::Destroy(joints[pick]);
        // Taking the joint out keeps it from being picked twice; the loop also ends early when
        // fewer joints exist than destroyJointsCount.
        joints.erase(joints.begin() + pick);
    }
}

void EnemySARActor::DisapearAllLimbs() {
    for (auto& limb : limbs)
        if (limb) limb->DisapearAnimation();
}

void EnemySARActor::CreateSlowmotionPlusCameraFollow(engine::SceneObject* target) {
    // Counts as on when the preference was never stored; off skips the camera shot as well as the
    // slow motion.
    if (engine::Preferences::GetInt("useKillSlowmotion", 1) != 1) return;
    if (Slowmotion* slow = Slowmotion::instance())
        slow->CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.2f, 0.6f, 0.4f));
    if (CameraFollow* camera = CameraFollow::instance.get()) {
        TempFollowSettings shot;
        shot.target = target;
        shot.targetCamSize = 3.5f;
        shot.offset = glm::vec3(0, 1, 0);
        shot.inTransitionTime = 0.2f;
        shot.followTime = 0.6f;
        shot.outTransitionTime = 1;
        camera->TempFollow(shot);
    }
}

}  // namespace SARSystem
