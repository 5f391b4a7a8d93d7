#pragma once
// What coins were spent on (or that they were earned); its name is a coin event's item type.
#include <cstdint>
#include <string>

enum class MoneySpendType : int32_t { Earn = 0, BuyLootbox = 1, BuyStunt = 2, BuyWeapon = 3, BuyUpgrade = 4 };

inline std::string MoneySpendTypeName(MoneySpendType type) {
    switch (type) {
        case MoneySpendType::Earn: return "Earn";
        case MoneySpendType::BuyLootbox: return "BuyLootbox";
        case MoneySpendType::BuyStunt: return "BuyStunt";
        case MoneySpendType::BuyWeapon: return "BuyWeapon";
        case MoneySpendType::BuyUpgrade: return "BuyUpgrade";
    }
    return "Earn";
}
