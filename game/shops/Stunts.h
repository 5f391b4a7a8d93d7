#pragma once
// The stunt shop's catalogue: one record per stunt pose on sale, in the order of its buttons.
// Ownership lives in the preferences store ("purchase_" + name), not in the record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

namespace Stunts {

enum class StuntState : int32_t { idle = 0, equiped = 1 };
enum class StuntPurchaseState : int32_t { locked = 0, unlocked = 1 };

struct Stunt {
    std::string name;  // a stunt pose's animator state; also the inventory's key
    std::string displayName;
    std::string description;
    int32_t price = 0;  // 0 or less: free
    std::shared_ptr<engine::Sprite> icon;
    StuntState state = StuntState::idle;
    StuntPurchaseState _purchaseState = StuntPurchaseState::locked;
    int32_t inventorySlotID = 0;

    bool isNull() const { return name.empty(); }
    StuntPurchaseState purchaseState() const;
    void purchaseState(StuntPurchaseState value);
    bool owned() const { return purchaseState() == StuntPurchaseState::unlocked; }
    Stunt CopyStunt() const;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("name", &Stunt::name)
            .Add("displayName", &Stunt::displayName)
            .Add("description", &Stunt::description)
            .Add("price", &Stunt::price)
            .Add("icon", &Stunt::icon);
    }
};

class StuntsHolder : public engine::Component {
public:
    std::vector<Stunt> stunts;

    // Null / -1 with "Invalid stunt name!" logged when the catalogue has no such stunt.
    Stunt* GetStunt(const std::string& name);
    int32_t GetStuntID(const std::string& name) const;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("stunts", &StuntsHolder::stunts);
    }
};

}  // namespace Stunts
