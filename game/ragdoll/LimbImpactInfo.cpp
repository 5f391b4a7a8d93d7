/*
 * Scores a limb's collision as damage: speed 4, impulse 10 and weight 0.5 give 4 × 3 × 2.25 × 0.5
 * = 13.5.
 */
#include "game/ragdoll/LimbImpactInfo.h"

#include <algorithm>

namespace SARSystem {

float LimbImpactInfo::GetDamageValue() const {
    float speed = glm::length(collision.relativeVelocity);
    float impulse = std::clamp(glm::length(collision.impulse), 1.0f, 3.0f);
    return speed * impulse * 2.25f * limbDamagePercent;
}

}  // namespace SARSystem
