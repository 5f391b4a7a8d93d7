#pragma once
// One collision an enemy limb suffered, weighted by that limb's share of damage.
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace SARSystem {

class EnemySARLimb;

struct EnemyLimbImpactInfo {
    engine::Ref<EnemySARLimb> limb;
    engine::Collision collision;
    float limbDamagePercent = 1;

    // The player limb's rule: relative speed x the impulse clamped to [1, 3] x 2.25 x the weight.
    float GetDamageValue() const;
};

}  // namespace SARSystem
