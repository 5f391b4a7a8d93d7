#pragma once
// The request records and results of the advert facade.
#include <cstdint>
#include <functional>
#include <string>

enum class AdMediationType : int32_t { MediationA = 0, MediationB = 1 };

enum class RewardedResult : int32_t { error = 0, complete = 1, failed = 2, closed = 3 };

struct InterstitialParams {
    std::string placement = "default";  // carried, not read
};

struct RewardedParams {
    std::string placement = "default";  // carried, not read
    std::function<void(RewardedResult)> callback;  // may be empty: no result is delivered
};
