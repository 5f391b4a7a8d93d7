#pragma once
// A physical limb of an enemy ragdoll: the player's limb, whose impacts (weighted by its
// gettingDamagePercent) go to the enemy's ragdoll, and which fades out and is destroyed after
// its enemy's death.
#include <array>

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

    // Starts the fade-out if the limb is still normal.
    void DisapearAnimation();

    void OnCollisionBegin(const engine::Collision& collision) override;

private:
    engine::Routine disapearAnimation();
};

}  // namespace SARSystem

template <>
struct engine::EnumNames<SARSystem::EnemySARLimb::LimbLifeState> {
    using S = SARSystem::EnemySARLimb::LimbLifeState;
    static constexpr std::array<std::pair<std::string_view, S>, 3> values{
        {{"normal", S::normal}, {"diying", S::diying}, {"dead", S::dead}}};
};
