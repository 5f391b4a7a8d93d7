#pragma once
// The player's coins over the preference key "money" (the store is authoritative; _money is
// the last value read or written).
#include <cstdint>
#include <functional>
#include <vector>

class Economy {
public:
    using MoneyEvent = std::function<void(int32_t startMoney, int32_t currentMoney)>;

    static int32_t money();
    static void money(int32_t value);

    static int32_t _money;
    static std::vector<MoneyEvent> OnMoneyChanged;

    static constexpr int32_t startingMoney = 500;
};
