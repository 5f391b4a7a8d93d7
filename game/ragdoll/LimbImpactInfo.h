#pragma once
// One collision a player limb suffered, and its strength as damage.
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace SARSystem {

class SARLimb;

struct LimbImpactInfo {
    engine::Ref<SARLimb> limb;
    engine::Collision collision;  // a copy: the report outlives the callback that delivered it
    float limbDamagePercent = 1;

    // Relative speed × the impulse clamped to [1, 3] × 2.25 × the limb's weight.
    float GetDamageValue() const;
};

}  // namespace SARSystem
