/*
 * Copies collision and weight into a LimbImpactInfo, so one damage formula serves both ragdolls.
 */
#include "game/combat/EnemyLimbImpactInfo.h"

#include "game/ragdoll/LimbImpactInfo.h"

namespace SARSystem {

float EnemyLimbImpactInfo::GetDamageValue() const {
    LimbImpactInfo same;
    same.collision = collision;
    same.limbDamagePercent = limbDamagePercent;
    return same.GetDamageValue();
}

}  // namespace SARSystem
