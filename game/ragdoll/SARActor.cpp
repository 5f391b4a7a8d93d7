/*
 * Drives the physical ragdoll frame by frame and answers its hits, grabs and resets. OnUpdate
 * looks for something to hold, steps the limbs towards their animated bones, then uses the ground
 * contact they report to choose a stiffness state and to right the body. A new state goes to the
 * animator as a cross-fade, and the bones' stiffness comes back through the limb pass when
 * applyHingeJointSettings is set. Collisions arrive separately, through GetLimbImpact. OnCreate
 * has to run before LevelReset, because it takes the snapshots of pose and physics that the reset
 * puts back.
 */
#include "game/ragdoll/SARActor.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera_sound/SoundManager.h"
#include "game/combat/ParticleManager.h"
#include "game/level_objects/Rope.h"
#include "game/level_objects/Swings.h"
#include "game/level_objects/Zipline.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/StiffnessState.h"

using engine::Time;

namespace SARSystem {
namespace {

float Now() { return static_cast<float>(Time::GameTime()); }

bool Moveable(const engine::Ref<SARLimb>& limb) { return limb && limb->limbType == SARLimbType::moveable; }

// An index outside the bank plays nothing. This covers an empty bank too, since with size 0 no
// index passes the test.
void PlayFromBank(const std::vector<std::shared_ptr<engine::AudioClip>>& bank, int index, float pitch, float volume) {
    if (index < 0 || index >= static_cast<int>(bank.size())) return;
    SoundManager::PlaySound(SoundPlaySettings{pitch, volume, bank[index]});
}

}  // namespace

void SARActor::OnCreate() {
    // The figure's own limbs never collide with each other, only with the world and others.
    engine::Physics::IgnoreCollisionsWithin(sceneObject());
    // Made with the level: its hits' sound banks are read now rather than in the first hit's frame.
    if (useAdvancedImpactSimulations) SoundManager::LoadBanks();
    // Snapshot the authored pose when the scene gives none: level reset returns to it.
    if (limbsStartInfo.size() < limbs.size()) {
        // A partly filled list is dropped whole. Null limbs still get an entry, so that entry i
        // belongs to limb i when LevelReset walks both lists.
        limbsStartInfo.clear();
        for (auto& limb : limbs) limbsStartInfo.push_back(limb ? TransformInfo(limb->transform()) : TransformInfo());
    }
    // Limbs that are null or have no body push a default entry as well; skipping them would shift
    // the later limbs onto each other's values.
    for (auto& limb : limbs) {
        LimbPhysicsInfo info;
        if (engine::Rigidbody* body = limb ? limb->rb() : nullptr)
            info = {body->drag, body->angularDrag, body->maxAngularVelocity, limb->hj() ? limb->hj()->spring : engine::JointSpring{}};
        limbsStartPhysics.push_back(info);
    }
}

void SARActor::jfs(JointsFrequencyState value) {
    // ChooseStiffnessState comes through here on each call, so an unchanged state has to stop here
    // or the cross-fade would start over every time.
    if (value == _jfs) return;
    _jfs = value;
    ApplyStiffnessState();
}

// Builds the animation state's name from the enum name, so ground_0 asks for "ground_0_hjs". Does
// nothing until the controller, its stickman and the animator are all set.
void SARActor::ApplyStiffnessState() {
    if (playerController && playerController->stickmanAnim && playerController->stickmanAnim->anim)
        playerController->stickmanAnim->anim->CrossFade(std::string(engine::EnumName(_jfs)) + "_hjs", 0.5f, 2, 0.1f);
}

// Goes by the stored state and not by the joint, so a hand whose joint is gone still counts until
// GrabScan clears it.
bool SARActor::isGrabbing() const {
    return std::any_of(grabLimbs.begin(), grabLimbs.end(), [](const GrabLimb& h) { return h.state == GrabLimbState::grab; });
}

// The ground test rides on the limb pass, which loads every limb anyway: neither the grab scan
// nor the pass reads what it finds, and the stiffness pick sees the hands as before the scan.
void SARActor::OnUpdate() {
    if (!doSimulation) return;
    bool grabbing = isGrabbing();
    if (useAutoGrab) GrabScan();
    SetGrounded(StepLimbs());
    if (useJointsFrequencyStates) ChooseStiffnessState(grabbing);
    if (accelerateBody) OrientationTorque();
}

// Stamps a time only when the contact changes. If limbs touch from time 10 to 12,
// lastGroundTouchTime stays 10 throughout, so the time since then is the length of the stay. The
// old isGrounded is needed for both tests and is therefore overwritten last.
void SARActor::SetGrounded(bool touching) {
    if (touching && !isGrounded) lastGroundTouchTime = Now();
    if (!touching && isGrounded) lastUngroundTime = Now();
    isGrounded = touching;
}

// The durations are gathered from the fields on each call, so a changed value counts from the next
// choice.
void SARActor::ChooseStiffnessState(bool grabbing) {
    StiffnessTimes times{switchGroundAirDelay, {air_0TimeAmount, air_1TimeAmount, air_2TimeAmount},
                         {ground_0TimeAmount, ground_1TimeAmount, ground_2TimeAmount}};
    jfs(PickStiffnessState(_jfs, grabbing, isGrounded, Now(), lastGroundTouchTime, lastUngroundTime, times));
}

// One pass over the limbs (each limb's memory is loaded once a frame): the bone's stiffness into
// the hinge when asked, the motion force, then the bone's angle as the spring's target. Returns
// whether one of the limbs touches the ground.
bool SARActor::StepLimbs() {
    bool touching = false;
    ForEachLimbPrefetched(limbs, [this, &touching](SARLimb& limb) {
        // Read before the type test, so contact of a root limb counts as ground too.
        touching = touching || limb.isTouchingGround;
        if (limb.limbType != SARLimbType::moveable) return;
        if (applyHingeJointSettings) limb.ApplyTargetStiffness();
        if (applyMotionForce && limb.rb()) limb.rb()->AddForce(addMotionForce * Time::DeltaTime());
        limb.StepJointSimulation();
    });
    return touching;
}

void SARActor::OrientationTorque() {
    if (!isGrounded || !accelerationLimb || !accelerationLimb->target) return;
    glm::vec3 right = accelerationLimb->transform().Right();
    glm::vec3 up = accelerationLimb->target->transform.Up() * accelerateAngleModifyValue;
    // The signed angle from the limb's right vector to the bone's up vector, in (-180, 180].
    float r = glm::degrees(std::atan2(right.x * up.y - right.y * up.x, glm::dot(glm::vec2(right), glm::vec2(up))));
    if (r <= -180) r += 360;
    if (auto* body = accelerationLimb->rb()) {
        // Raises the spin limit so that it does not cap the torque; LevelReset puts the authored
        // limit back.
        body->maxAngularVelocity = 750;
        // The factors multiply, so at additionalTorquePower's default of 0 there is no torque and
        // only the damping below acts.
        body->AddRelativeTorque({0, 0, r * torquePower * additionalTorquePower * skinSkillRotateTorqueMultiplier});
    }
    // Damping grows as the angle error shrinks: r = 0 gives k = 1, r = 90 gives 0.5 and r = 180
    // gives 0. With dragForce 5, an error of 90 degrees sets the drag to 2.5.
    float k = std::abs(1 - std::abs(r / 180));
    for (auto& limb : dragAccelerationLimbs) {
        if (!limb || !limb->rb()) continue;
        limb->rb()->drag = k * dragForce;
        limb->rb()->angularDrag = k * angularDragForce;
    }
}

// Each moveable limb gets the full force, not a share of it, so the total grows with the number of
// limbs.
void SARActor::AddForceToLimbs(const glm::vec3& force) {
    for (auto& limb : limbs)
        if (Moveable(limb) && limb->rb()) limb->rb()->AddForce(force);
}

void SARActor::AddTorqueToLimbs(const glm::vec3& torque) {
    for (auto& limb : limbs)
        if (Moveable(limb) && limb->rb()) limb->rb()->AddTorque(torque);
}

// On input 1 the fallback torqueForce of 3 gives each limb a torque of -3 about z. While a hand
// holds, the torque is a constant 1 whatever the input, and a grabSwingForce of 6 pushes each limb
// by 6 * 0.5 = 3 along x.
void SARActor::AddControllTorque(float controllDirection) {
    bool hanging = isGrabbing();
    float torqueForce = playerController ? playerController->torqueForce : 3;
    AddTorqueToLimbs(hanging ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -torqueForce * controllDirection));
    // While hanging the input swings the body sideways instead of turning it.
    if (hanging) AddForceToLimbs(glm::vec3(1, 0, 0) * controllDirection * grabSwingForce * 0.5f);
}

SARLimb* SARActor::GetLimb(const std::string& name) const {
    for (auto& limb : limbs)
        if (limb && limb->limbName == name) return limb.get();
    return nullptr;
}

// Missing limbs stay in the result as null, so a position here equals the id that GetLimbID
// returns.
std::vector<engine::Transform*> SARActor::GetLimbs() {
    std::vector<engine::Transform*> result;
    for (auto& limb : outfitLimbs) result.push_back(limb ? &limb->transform : nullptr);
    return result;
}

// A null or unknown transform gives -1.
int SARActor::GetLimbID(const engine::Transform* limb) {
    for (size_t i = 0; i < outfitLimbs.size(); ++i)
        if (outfitLimbs[i] && &outfitLimbs[i]->transform == limb) return static_cast<int>(i);
    return -1;
}

void SARActor::LevelReset() {
    for (size_t i = 0; i < limbs.size(); ++i) {
        SARLimb* limb = limbs[i].get();
        if (!limb) continue;
        if (engine::Rigidbody* body = limb->rb()) {
            // The limb stays kinematic until SARLimb::ClipToTarget clears the flag.
            body->isKinematic = true;
            // A limb added after OnCreate has no snapshot and keeps its current values.
            if (i < limbsStartPhysics.size()) {
                const LimbPhysicsInfo& start = limbsStartPhysics[i];
                body->drag = start.drag;
                body->angularDrag = start.angularDrag;
                body->maxAngularVelocity = start.maxAngularVelocity;
                if (limb->hj()) limb->hj()->spring = start.spring;
            }
        }
        if (i < limbsStartInfo.size()) limbsStartInfo[i].Apply(limb->transform());
        // Switched off while it lay on the ground, the limb gets no contact end: without this
        // the next throw would count as grounded from its first frame and be held back.
        limb->isTouchingGround = false;
        if (limb->limbSpriteRenderer) limb->limbSpriteRenderer->color = limb->normalColor;
    }
    // Written directly and not through SetGrounded, so no time is stamped here; OnCopiedToDummy
    // stamps it for the next throw.
    isGrounded = false;
    sceneObject().SetActive(false);
}

// Starts a throw as airborne from this moment: with isGrounded false and lastUngroundTime set to
// now, the air timers do not count time from an earlier throw.
void SARActor::OnCopiedToDummy() {
    skinSkillRotateTorqueMultiplier = engine::Preferences::GetFloatInRange("skinRotateForceMultiplier", 1, 0, 100);
    // Applied whatever the previous state was.
    _jfs = JointsFrequencyState::ground_0;
    ApplyStiffnessState();
    lastGroundTouchTime = 0;
    isGrounded = false;
    lastUngroundTime = Now();
}

// Drops hands whose joint has gone and lets the free ones try to grab. A hand dropped here tries
// again on the next scan, and a grab made in this scan counts for the button from the next one.
void SARActor::GrabScan() {
    bool holding = false;
    for (GrabLimb& hand : grabLimbs) {
        if (hand.state == GrabLimbState::grab) {
            if (!hand.connectionHJ) hand.state = GrabLimbState::none;
            else holding = true;
            continue;
        }
        TryGrab(hand);
    }
    if (playerController) playerController->ShowUngrabButton(holding);
}

bool SARActor::TryGrab(GrabLimb& hand) {
    if (!hand.grabPoint || !hand.limb) return false;
    glm::vec3 point = hand.grabPoint->transform.Position();
    auto found = engine::Physics::OverlapCircle(glm::vec2(point), grabRadius, grabMask);
    if (found.empty()) return false;
    engine::Collider* collider = found.front();
    engine::SceneObject& object = collider->sceneObject();
    // Climbs to the topmost parent, so that two parts of one hierarchy count as the same thing.
    auto rootOf = [](const engine::SceneObject* o) {
        while (o && o->Parent()) o = o->Parent();
        return o;
    };
    // Keeps a hand from catching again at once what it just let go. With lastGrabTime 10 and a
    // delay of 0.75, the same hierarchy is refused up to 10.75, while a different one can be taken
    // immediately.
    if (Now() <= hand.lastGrabTime + onGrabLostDelay && hand.lastGrabObject &&
        rootOf(&object) == rootOf(hand.lastGrabObject.get()))
        return false;
    hand.lastGrabObject = &object;
    glm::vec3 closest = engine::Physics::ClosestPoint(point, *collider);
    auto* body = object.GetComponent<engine::Rigidbody>();
    // The joint needs a body to connect to, so scenery without one gets it here. It is kinematic,
    // so gravity does not pull the object down.
    if (!body) {
        body = object.AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
    }
    auto* joint = hand.limb->sceneObject().AddComponent<engine::HingeJoint>();
    // Turned off so that the connected anchor set below is kept rather than worked out by the
    // joint.
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedBody = body;
    // Each anchor is in its own object's local space: the hand's grab point on one side, the
    // nearest point of the collider on the other. The joint then draws the two together.
    joint->anchor = hand.limb->transform().InverseTransformPoint(point);
    joint->connectedAnchor = object.transform.InverseTransformPoint(closest);
    joint->breakForce = grabBreakForce;
    joint->breakTorque = grabBreakTorque;
    hand.connectionHJ = joint;
    hand.state = GrabLimbState::grab;
    hand.lastGrabTime = Now();
    ActivateGrabbed(object);
    return true;
}

// What a hand holds starts moving: a zipline, a rope or a swing on the object or above it.
void SARActor::ActivateGrabbed(engine::SceneObject& object) {
    if (auto* zipline = object.GetComponentInParent<Zipline>()) zipline->ActiveZipline();
    if (auto* rope = object.GetComponentInParent<Rope>()) rope->ActivateRope();
    if (auto* swings = object.GetComponentInParent<Swings>()) swings->ActivateSwings(true);
}

// Renewing lastGrabTime makes the regrab delay run from the release. The hand's state is left
// alone; the next GrabScan finds the joint empty and sets it to none.
void SARActor::Ungrab() {
    for (GrabLimb& hand : grabLimbs) {
        if (!hand.connectionHJ) continue;
        hand.lastGrabTime = Now();
        engine::Destroy(hand.connectionHJ.get());
        hand.connectionHJ = nullptr;
    }
}

void SARActor::GetLimbImpact(LimbImpactInfo info) {
    float d = info.GetDamageValue();
    float m = minHitThreshold, M = maxHitDamage;
    // Places the damage between the two limits: with 25 and 100, damage 40 gives 15 / 75 = 0.2.
    // The value is not clamped, so it is negative below the threshold and exceeds 1 above the
    // maximum.
    float p = (d - m) / (M - m);
    if (d > m) ImpactParticles(info, p);
    if (m < d && d < M && info.limb) info.limb->HitColorAnimation(p, ParticleManager::GetBloodColor());
    if (useAdvancedImpactSimulations) PlayImpactSounds(d);
}

void SARActor::ImpactParticles(const LimbImpactInfo& info, float p) {
    auto contacts = info.collision.contacts();
    // Without contact points the limb's position stands in, and without a limb the world origin.
    glm::vec3 point = contacts.empty() ? (info.limb ? info.limb->transform().Position() : glm::vec3(0)) : contacts[0].point;
    ParticleManager* particles = ParticleManager::instance();
    particles->CreateParticle(ParticleManager::kBloodPath, point, engine::RotationZ(engine::EffectRandom(0, 360)),
                              EmissionParticleSettings{p, 5, 25, 15, 45});
    if (info.collision.otherTag != "ground") return;
    // Looking along the contact normal, then turned about it.
    glm::vec3 normal = contacts.empty() ? glm::vec3(0, 1, 0) : contacts[0].normal;
    // A flat floor's normal (0, 1) gives 90, and adding 270 plus or minus 15 gives 345 to 375, so
    // the dust is turned by at most 15 degrees from upright.
    float along = glm::degrees(std::atan2(normal.y, normal.x));
    float turn = 270 + engine::EffectRandom(-15, 15);
    particles->CreateParticle(ParticleManager::kDustPath, point, engine::RotationZ(along + turn),
                              EmissionParticleSettings{0.75f * p, 5, 25, 15, 45});
}

void SARActor::PlayImpactSounds(float d) {
    float m = minHitThreshold;
    float effects = std::clamp(engine::Preferences::GetFloat("effectsVolume", 1), 0.0f, 1.0f);
    // With the default threshold of 25 an impact sounds above 45 and a scream is possible above
    // 75. Each has its own clock, so one hard hit can play both.
    if (d > 1.8f * m && Now() > lastImpactSoundTime + impactSoundsThreshold) {
        lastImpactSoundTime = Now();
        float volume = engine::Random::Range(0.075f, 0.15f) * effects;
        float pitch = engine::Random::Range(0.8f, 1.2f);
        PlayFromBank(SoundManager::impactSounds(), SoundManager::currentImpactSoundID(), pitch, volume);
    }
    // The random draw comes last, so it is made only when the damage and the pause already allow a
    // scream.
    if (d > 3 * m && Now() > lastScreamSoundTime + screamSoundsThreshold && engine::Random::Range(0, 6) >= 4) {
        lastScreamSoundTime = Now();
        float volume = engine::Random::Range(0.1f, 0.25f) * effects;
        float pitch = engine::Random::Range(0.7f, 1.4f);
        PlayFromBank(SoundManager::screamSounds(), SoundManager::currentScreamSoundID(), pitch, volume);
    }
}

}  // namespace SARSystem
