/*
 * Forwards each read and write to the current Engine's clock, looked up anew on every call, so no
 * time is stored here.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

static Clock& C() { return Engine::Current().clock; }

float Time::DeltaTime() { return C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return C().fixedDeltaTime; }
// Zero and negative steps are raised to 0.0001 s.
void Time::SetFixedDeltaTime(float seconds) { C().fixedDeltaTime = std::max(seconds, 0.0001f); }
double Time::GameTime() { return C().time; }
double Time::UnscaledTime() { return C().unscaledTime; }
double Time::RealtimeSinceStartup() { return C().unscaledTime; }
// After 12 s of real time with 3 s paused, this gives 9.
double Time::WorldRealtime() { return C().unscaledTime - C().pausedTime; }
double Time::FixedTime() { return C().fixedTime; }
float Time::TimeScale() { return C().timeScale; }
// A negative scale becomes 0, which stops game time.
void Time::SetTimeScale(float scale) { C().timeScale = std::max(scale, 0.0f); }
uint64_t Time::FrameCount() { return C().frameCount; }

}  // namespace engine
