#pragma once
// A physical limb of the ragdoll: its hinge spring follows the animated bone `target`, it can
// be snapped onto the animated pose, it reports its impacts to the ragdoll and keeps a flag
// of ground contact, and it flashes when hit.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Registry.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ragdoll/ILimbImpactGetter.h"
#include "game/ragdoll/SARLimbType.h"
#include "game/ragdoll/SARTargetLimb.h"

namespace SARSystem {

// What the ragdoll's once-a-frame limb pass reads of a limb, kept together: a few lines of the
// limb, which the pass asks for instead of the whole object (ForEachLimbPrefetched).
struct SARLimbPassState {
    SARLimbType limbType = SARLimbType::moveable;
    bool isTouchingGround = false;
    bool switchOffsetSign = false;
    int32_t switchOffsetSignModificator = 1;
    float switchOffsetLimit = 180;
    float startRotationOffset = 0;
    engine::Ref<engine::HingeJoint> _hj;
    engine::Ref<engine::SceneObject> target;  // the animated bone followed
    engine::Ref<SARTargetLimb> _targetLimb;

private:
    friend class SARLimb;
    // Where the last limb pass read and wrote beyond this limb: its hinge's spring, its bone's
    // stiffness, its bone's rotation. Next frame's pass asks for these lines by address instead
    // of the three whole objects (an address gone stale only wastes the hint).
    const void* passMemory[3] = {};
};

class SARLimb : public engine::Component, public SARLimbPassState {
public:
    engine::Ref<ILimbImpactGetter> root;  // the ragdoll (SARActor) that owns this limb
    std::string limbName;
    engine::Ref<engine::Rigidbody> _rb;
    engine::LayerMask groundMask;
    float gettingDamagePercent = 1;
    float onClipAngleOffset = 0;
    engine::Ref<engine::SceneObject> beforeClipParent;
    engine::Color normalColor;
    engine::Ref<engine::SpriteRenderer> limbSpriteRenderer;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("root", &SARLimb::root).Add("limbName", &SARLimb::limbName).Add("limbType", &SARLimb::limbType);
        f.Add("target", &SARLimb::target).Add("switchOffsetSign", &SARLimb::switchOffsetSign);
        f.Add("switchOffsetSignModificator", &SARLimb::switchOffsetSignModificator);
        f.Add("switchOffsetLimit", &SARLimb::switchOffsetLimit);
        f.Add("startRotationOffset", &SARLimb::startRotationOffset).Add("groundMask", &SARLimb::groundMask);
        f.Add("gettingDamagePercent", &SARLimb::gettingDamagePercent);
        f.Add("onClipAngleOffset", &SARLimb::onClipAngleOffset).Add("normalColor", &SARLimb::normalColor);
        f.Add("limbSpriteRenderer", &SARLimb::limbSpriteRenderer);
    }

    // Cached look-ups: the body and hinge on this object, the target limb on `target`.
    engine::Rigidbody* rb();
    engine::HingeJoint* hj();
    SARTargetLimb* targetLimb();
    // Degrees added to the spring target; takes the bone past 0°/360° without a jump.
    float currentRotationOffset() const { return RotationOffsetAt(TargetAngle()); }

    // Starts loading what ApplyTargetStiffness and StepJointSimulation read beyond this limb: its
    // hinge, its bone and the bone's stiffness (see engine/core/Prefetch.h).
    void PrefetchTargets() const;
    // Gives the hinge spring the target bone's stiffness and damping (animated with the ragdoll's
    // stiffness state).
    void ApplyTargetStiffness();
    // Aims the hinge spring at the target bone's pose (once per frame, by the ragdoll).
    void StepJointSimulation();
    // Snaps the limb onto its bone's sprite, awake and at rest.
    void ClipToTarget();
    // Blushes towards endColor by damagePercent, then fades back to normalColor.
    void HitColorAnimation(float damagePercent, engine::Color endColor);

    void OnCollisionBegin(const engine::Collision& collision) override;
    void OnCollisionEnd(const engine::Collision& collision) override;

private:
    // The target bone's local angle about z, in [0, 360).
    float TargetAngle() const;
    // currentRotationOffset for the bone at that angle.
    float RotationOffsetAt(float targetAngle) const;
    bool IsGround(int layer) const;
};

// Visits the live limbs in order, asking for each one's pass state a few limbs ahead: the
// ragdolls' once-a-frame pass comes after a physics step that evicted it.
template <class Limb, class Visit>
void ForEachLimbPrefetched(const std::vector<engine::Ref<Limb>>& limbs, Visit visit) {
    engine::ForEachPrefetched<2>(
        limbs, [](const engine::Ref<Limb>& later) { later.template PrefetchPart<SARLimbPassState>(); },
        [](const engine::Ref<Limb>& next) {
            if (Limb* limb = next.get()) limb->PrefetchTargets();
        },
        [&](const engine::Ref<Limb>& limb) {
            if (Limb* live = limb.get()) visit(*live);
        });
}

}  // namespace SARSystem
