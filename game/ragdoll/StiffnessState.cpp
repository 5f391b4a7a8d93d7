/*
 * Maps the time since the last landing or take-off to one of three stiffness stages, with grabbing
 * overriding both.
 */
#include "game/ragdoll/StiffnessState.h"

#include "game/ragdoll/SARActor.h"

JointsFrequencyState PickStiffnessState(JointsFrequencyState current, bool grabbing, bool grounded, float now,
                                        float lastGroundTouchTime, float lastUngroundTime, const StiffnessTimes& times) {
    using S = JointsFrequencyState;
    if (grabbing) return S::air_0;
    if (grounded) {
        // Half the delay passes before the clock starts: landing at 10 with delay 0.3 gives t =
        // 0.85 at 11. A t exactly on a threshold matches no band.
        float t = now - lastGroundTouchTime - 0.5f * times.switchGroundAirDelay;
        const auto& g = times.ground;
        if (g[0] < t && t < g[1]) return S::ground_0;
        if (g[1] < t && t < g[2]) return S::ground_1;
        if (t > g[2]) return S::ground_2;
        return current;
    }
    float t = now - lastUngroundTime - times.switchGroundAirDelay;
    const auto& a = times.air;
    if (a[0] < t && t < a[1]) return S::air_0;
    if (a[1] < t && t < a[2]) return S::air_1;
    if (t > a[2]) return S::air_2;
    return current;
}
