#pragma once
// The frame clocks. The game drives them from the wall clock; tests and headless runs
// from a manual clock (every frame lasts a given time).
#include <cstdint>

namespace engine {

struct Clock {
    double time = 0;              // game time: sum of scaled frame times
    double unscaledTime = 0;      // real time: sum of unscaled frame times
    double fixedTime = 0;         // game time of the physics steps taken
    double pausedTime = 0;        // real time the scene spent paused
    float deltaTime = 0;          // scaled frame time (the fixed step inside a physics step)
    float unscaledDeltaTime = 0;  // real frame time
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f;  // longest game-time frame, so a stall does not explode physics
    int maxFixedStepsPerFrame = 8;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Read and set the clocks of the running engine.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static double GameTime();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    // Real time without the time the scene spent paused: the clock of the world's real-time effects.
    static double WorldRealtime();
    static double FixedTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static uint64_t FrameCount();
};

}  // namespace engine
