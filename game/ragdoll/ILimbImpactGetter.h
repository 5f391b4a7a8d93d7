#pragma once
// Receives the impacts of a ragdoll's limbs.
#include "game/ragdoll/LimbImpactInfo.h"

namespace SARSystem {

class ILimbImpactGetter {
public:
    virtual ~ILimbImpactGetter() = default;
    virtual void GetLimbImpact(LimbImpactInfo info) = 0;
};

}  // namespace SARSystem
