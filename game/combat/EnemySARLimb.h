#pragma once
// A physical limb of an enemy ragdoll: the player's limb, whose impacts (weighted by its
// gettingDamagePercent) go to the enemy's ragdoll, and which fades out and is destroyed after
// its enemy's death.
#include <array>

#include "engine/core/Color.h"
#include "engine/core/Routine.h"
#include "game/ragdoll/SARLimb.h"

namespace SARSystem {

class EnemySARActor;

class EnemySARLimb : public SARLimb {
public:
    enum class LimbLifeState : int32_t { normal = 0, diying = 1, dead = 2 };

    engine::Ref<EnemySARActor> enemyRoot;  // authored as "root"
    LimbLifeState lifeState = LimbLifeState::normal;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        SARLimb::Fields(f);
        f.Add("root", &EnemySARLimb::enemyRoot);
    }

    // Starts the fade-out if the limb is still normal: after its delay the sprite fades to
    // nothing in 0.7 s and the limb is destroyed. One routine of its enemy fades all its limbs
    // (a routine per limb was 14 per death, 1,400 at once in a crowd).
    void DisapearAnimation();

    void OnCollisionBegin(const engine::Collision& collision) override;

    // The fade of an enemy's dying limbs, not started yet.
    static engine::Routine FadeLimbs(EnemySARActor* actor);

private:
    // The fade-out of one limb, stepped as a routine of its own once did: its wait ends where
    // a WaitSeconds would have ended, then it takes one step at once and one at the end of
    // every frame (the first frame's included) until t passes 1.
    struct Fade {
        engine::Color start, end{0, 0, 0, 0};
        double at = 0;           // game time the wait ends
        uint64_t fromFrame = 0;  // the first frame that may end it
        bool waiting = false;
        float t = 0;
    };
    bool FadeWaitEnds();
    void FadeStep();
    // One pass over `limbs` (an enemy's, or the lone limb) until none of them is dying.
    static engine::Routine disapearAnimation(engine::Ref<EnemySARActor> actor, engine::Ref<EnemySARLimb> lone);
    template <class Visit>
    static bool ForEachDying(EnemySARActor* actor, EnemySARLimb* lone, Visit visit);

    Fade fade;
};

}  // namespace SARSystem

template <>
struct engine::EnumNames<SARSystem::EnemySARLimb::LimbLifeState> {
    using S = SARSystem::EnemySARLimb::LimbLifeState;
    static constexpr std::array<std::pair<std::string_view, S>, 3> values{
        {{"normal", S::normal}, {"diying", S::diying}, {"dead", S::dead}}};
};
