/*
 * Turns the pose of an animated bone into a spring target for the physical limb's hinge, and
 * passes the limb's collisions on to the ragdoll. The ragdoll's limb pass calls PrefetchTargets
 * ahead of time, then ApplyTargetStiffness if asked, then StepJointSimulation; the last two record
 * the addresses that the next prefetch uses. ClipToTarget frees a kinematic limb at its bone's
 * sprite.
 */
#include "game/ragdoll/SARLimb.h"

#include <algorithm>

#include "engine/fx/ColorTweens.h"

namespace SARSystem {

engine::Rigidbody* SARLimb::rb() {
    // Looked up again whenever the cached reference is empty, so a body added later is still
    // found.
    if (!_rb) _rb = sceneObject().GetComponent<engine::Rigidbody>();
    return _rb.get();
}

engine::HingeJoint* SARLimb::hj() {
    if (!_hj) {
        engine::Rigidbody* body = rb();
        _hj = body ? body->sceneObject().GetComponent<engine::HingeJoint>() : nullptr;
    }
    return _hj.get();
}

SARTargetLimb* SARLimb::targetLimb() {
    if (!_targetLimb && target) _targetLimb = target->GetComponent<SARTargetLimb>();
    return _targetLimb.get();
}

float SARLimb::TargetAngle() const {
    if (!target) return 0;
    float angle = engine::AngleOf(target->transform.localRotation());
    // Brings a negative angle into the positive range, for example -30 to 330.
    return angle < 0 ? angle + 360 : angle;
}

// With limit 180, start offset 0 and modificator 1, a bone at 350 gets -360 and a target of 350 -
// 90 - 360 = -100; at 10 the target is -80. Without the shift, 350 would give 260 and the spring
// would swing the long way round.
float SARLimb::RotationOffsetAt(float targetAngle) const {
    if (!switchOffsetSign || targetAngle <= switchOffsetLimit) return startRotationOffset;
    return startRotationOffset - switchOffsetSignModificator * 360.0f;
}

void SARLimb::PrefetchTargets() const {
    // Handles only: asking whether their targets live would wait for those loads.
    if (!passMemory[0] || !passMemory[2]) {
        _hj.Prefetch();
        _targetLimb.Prefetch();
        target.Prefetch();
        return;
    }
    _hj.PrefetchLife();
    _targetLimb.PrefetchLife();
    target.PrefetchLife();
    for (const void* at : passMemory)
        if (at) engine::Prefetch(at, static_cast<const char*>(at) + sizeof(glm::quat));
}

void SARLimb::ApplyTargetStiffness() {
    SARTargetLimb* bone = targetLimb();
    engine::HingeJoint* joint = bone ? hj() : nullptr;
    if (!joint) return;
    joint->spring.spring = bone->springForce;
    joint->spring.damper = bone->damping;
    passMemory[1] = &bone->springForce;
}

void SARLimb::StepJointSimulation() {
    engine::HingeJoint* joint = hj();
    if (!joint || !target) return;
    engine::JointSpring spring = joint->spring;
    passMemory[0] = &joint->spring;
    passMemory[2] = &target->transform.localRotation();
    float angle = TargetAngle();  // an arc tangent: read once
    spring.targetPosition = angle - 90 + RotationOffsetAt(angle);
    joint->spring = spring;
}

void SARLimb::ClipToTarget() {
    engine::SceneObject& self = sceneObject();
    beforeClipParent = self.Parent();
    SARTargetLimb* bone = targetLimb();
    // With the sprite as a temporary parent, local position zero is the sprite's own place. The
    // former parent is put back afterwards.
    if (engine::SceneObject* graphics = bone ? bone->limbGraphics.get() : nullptr) {
        self.SetParent(graphics, true);
        self.transform.SetLocalRotation(engine::RotationZ(onClipAngleOffset));
        self.transform.SetLocalPosition(glm::vec3(0));
        self.SetParent(beforeClipParent.get(), true);
    }
    if (engine::Rigidbody* body = rb()) {
        body->isKinematic = false;
        body->SetVelocity(glm::vec3(0));
        body->SetAngularVelocity(glm::vec3(0));
        body->WakeUp();
    }
}

void SARLimb::HitColorAnimation(float damagePercent, engine::Color endColor) {
    engine::SpriteRenderer* renderer = limbSpriteRenderer.get();
    if (!renderer) return;
    // Running tweens are stopped first, or an older fade would go on writing the same colour.
    engine::ColorTweens::StopAll(*renderer, true);
    engine::Color flash = engine::Color::Lerp(normalColor, endColor, std::clamp(damagePercent, 0.0f, 1.0f));
    renderer->color = flash;
    engine::ColorTweens::Start(*renderer, flash, normalColor, std::max(0.3f + 0.3f * damagePercent, 0.0f));
}

bool SARLimb::IsGround(int layer) const {
    if (layer < 0 || layer >= 32) return false;
    // Adding the layer's bit leaves the mask unchanged only if it was already set: layer 3 with
    // mask 8 gives 8 | 8 = 8. The range test above matters because shifting by 32 or more is
    // undefined.
    return (groundMask.value | (1u << layer)) == groundMask.value;
}

void SARLimb::OnCollisionBegin(const engine::Collision& collision) {
    LimbImpactInfo info;
    info.limb = this;
    info.collision = collision;
    info.limbDamagePercent = 1;  // the player's limbs all weigh the same
    if (ILimbImpactGetter* owner = root.get()) owner->GetLimbImpact(info);
    if (IsGround(collision.otherLayer)) isTouchingGround = true;
}

void SARLimb::OnCollisionEnd(const engine::Collision& collision) {
    if (IsGround(collision.otherLayer)) isTouchingGround = false;
}

}  // namespace SARSystem
