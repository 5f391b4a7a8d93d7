// Coins over the "money" key.
#include <gtest/gtest.h>

#include "engine/io/Preferences.h"
#include "game/core/Economy.h"

namespace {

// Checks the coin balance over an in-memory store: its starting value, which writes notify
// listeners, and where a notification takes the old balance from.
TEST(EconomyTest, FreshInstallHas500AndListenersHearRealChangesOnce) {
    engine::Preferences::OpenInMemory();
    Economy::OnMoneyChanged.clear();
    EXPECT_EQ(Economy::money(), 500);

    std::vector<std::pair<int, int>> heard;
    Economy::OnMoneyChanged.push_back([&](int32_t from, int32_t to) { heard.emplace_back(from, to); });
    Economy::money(500);
    EXPECT_TRUE(heard.empty()) << "the cached value again notifies nobody";
    EXPECT_TRUE(engine::Preferences::HasKey("money")) << "but still writes the key";

    engine::Preferences::SetInt("money", 700);  // written behind the cache's back
    // The last balance set through Economy was 500, so a notification built from the cache would
    // report 500 to 900.
    Economy::money(900);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(700, 900)) << "the old balance is read from the store";
    EXPECT_EQ(engine::Preferences::GetInt("money"), 900);
    // The listener refers to the local vector, so it must go before the test returns.
    Economy::OnMoneyChanged.clear();
}

}  // namespace
