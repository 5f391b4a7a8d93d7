#pragma once
// A figure that outfits and weapons attach to: its attachment transforms, in preset order.
#include <vector>

#include "engine/core/Transform.h"

class IOutfitLimbsHolder {
public:
    virtual ~IOutfitLimbsHolder() = default;
    virtual std::vector<engine::Transform*> GetLimbs() = 0;
    virtual int GetLimbID(const engine::Transform* limb) = 0;
};
