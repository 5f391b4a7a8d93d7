/*
 * Answers whether a stunt is owned from the preferences store and finds catalogue records by a
 * linear search on name, where the first match wins.
 */
#include "game/shops/Stunts.h"

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"

namespace Stunts {

StuntPurchaseState Stunt::purchaseState() const {
    // A price below 1 counts as unlocked with nothing stored. The cached _purchaseState is not
    // consulted here.
    if (price < 1 || engine::Preferences::GetInt("purchase_" + name, 0) == 1) return StuntPurchaseState::unlocked;
    return StuntPurchaseState::locked;
}

void Stunt::purchaseState(StuntPurchaseState value) {
    engine::Preferences::SetInt("purchase_" + name, value == StuntPurchaseState::unlocked ? 1 : 0);
    _purchaseState = value;
}

Stunt Stunt::CopyStunt() const {
    Stunt copy;
    copy.name = name;
    copy.description = description;
    copy.price = price;
    copy.icon = icon;
    copy.state = state;
    copy._purchaseState = _purchaseState;
    copy.inventorySlotID = inventorySlotID;
    return copy;
}

Stunt* StuntsHolder::GetStunt(const std::string& name) {
    int32_t id = GetStuntID(name);
    // Points into the vector itself, so adding or removing stunts can leave the pointer dangling.
    return id < 0 ? nullptr : &stunts[static_cast<size_t>(id)];
}

int32_t StuntsHolder::GetStuntID(const std::string& name) const {
    for (size_t i = 0; i < stunts.size(); ++i)
        if (stunts[i].name == name) return static_cast<int32_t>(i);
    engine::Log::Error("Invalid stunt name!");
    return -1;
}

}  // namespace Stunts
