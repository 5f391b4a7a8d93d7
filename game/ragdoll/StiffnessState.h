#pragma once
// The stiffness state a ragdoll should be in, from how long it has been on the ground or in the
// air; the player's and the enemies' ragdolls share the rule.
#include <array>
#include <cstdint>

enum class JointsFrequencyState : int32_t;

struct StiffnessTimes {
    float switchGroundAirDelay = 0.3f;
    std::array<float, 3> air{};     // air_0, air_1, air_2 time amounts
    std::array<float, 3> ground{};  // ground_0, ground_1, ground_2 time amounts
};

// current is kept when no band matches. Times are game-time seconds.
JointsFrequencyState PickStiffnessState(JointsFrequencyState current, bool grabbing, bool grounded, float now,
                                        float lastGroundTouchTime, float lastUngroundTime, const StiffnessTimes& times);
