/*
 * Holds the crate's settings, its scene references and the steps of its blast. Contacts and the
 * Detonate message both enter at Detonate, which starts detonationProcess; that ends in
 * EmitExplosion, which calls ChainReaction and AddForce. The chain enters neighbours at
 * EmitExplosion, so it also works on crates that were never armed. The state and the routine
 * handle are runtime values and stay out of Fields; the other data members are listed there.
 */
#pragma once
// An explosive crate: a qualifying contact arms it, a countdown ticks above it with a click
// per tick, then it blasts the bodies around it away, sets off the crates close enough at once,
// shows its explosion, plays the blast and removes itself.
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Collider;
class Joint;
class SpriteRenderer;
class Text;
}

class Tnt : public engine::Component {
public:
    // Only a crate in none can be armed, but one in none or counter can still be set off by a
    // neighbour.
    enum class DetonationState : int32_t { none = 0, counter = 1, detonated = 2 };

    DetonationState state = DetonationState::none;
    engine::Ref<engine::Text> tntDelayText;
    engine::Gradient tntDelayTextColorGradient;
    int32_t delayTicks = 5;
    float delayTickLength = 0.15f;
    // Layers whose contact arms the crate; explosionTargetMask picks the bodies that the blast
    // pushes.
    engine::LayerMask collisionMask;
    engine::LayerMask explosionTargetMask;
    engine::RoutineHandle detonationProcessRoutine;
    engine::Ref<engine::Joint> connectionJoint;
    engine::Ref<engine::SceneObject> explosion;
    engine::Ref<engine::SpriteRenderer> tntGraphics;
    engine::Ref<engine::Collider> tntCollider;
    engine::Ref<engine::SceneObject> delayCanvas;
    float explosionRadius = 3;
    // Read from 0 at the centre to 1 at explosionRadius; the result multiplies explosionForce.
    engine::AnimationCurve explosionForceCurve;
    float explosionForce = 0;
    // A fraction of explosionRadius, not a number from 0 to 100; a value above 1 reaches crates
    // beyond the push radius.
    float chainReactionRadiusPercent = 0.75f;

    void Detonate();
    void EmitExplosion();
    void ChainReaction();
    void AddForce();
    engine::Routine detonationProcess();

    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionBegin(const engine::Collision& collision) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("tntDelayText", &Tnt::tntDelayText).Add("tntDelayTextColorGradient", &Tnt::tntDelayTextColorGradient);
        f.Add("delayTicks", &Tnt::delayTicks).Add("delayTickLength", &Tnt::delayTickLength);
        f.Add("collisionMask", &Tnt::collisionMask).Add("explosionTargetMask", &Tnt::explosionTargetMask);
        f.Add("connectionJoint", &Tnt::connectionJoint).Add("explosion", &Tnt::explosion);
        f.Add("tntGraphics", &Tnt::tntGraphics).Add("tntCollider", &Tnt::tntCollider);
        f.Add("delayCanvas", &Tnt::delayCanvas).Add("explosionRadius", &Tnt::explosionRadius);
        f.Add("explosionForceCurve", &Tnt::explosionForceCurve).Add("explosionForce", &Tnt::explosionForce);
        f.Add("chainReactionRadiusPercent", &Tnt::chainReactionRadiusPercent);
        f.Message("Detonate", &Tnt::Detonate);
    }
};
