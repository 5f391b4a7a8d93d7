/*
 * Keeps the coin balance in the preferences and calls the listeners before a changed balance is
 * stored.
 */
#include "game/core/Economy.h"

#include "engine/io/Preferences.h"

int32_t Economy::_money = 0;
std::vector<Economy::MoneyEvent> Economy::OnMoneyChanged;

int32_t Economy::money() {
    _money = engine::Preferences::GetInt("money", startingMoney);
    return _money;
}

void Economy::money(int32_t value) {
    if (!OnMoneyChanged.empty() && value != _money) {
        int32_t startMoney = money();
        // Copied so that a listener may change the list during the loop.
        auto listeners = OnMoneyChanged;
        for (auto& listener : listeners) listener(startMoney, value);
    }
    _money = value;
    engine::Preferences::SetInt("money", value);
}
