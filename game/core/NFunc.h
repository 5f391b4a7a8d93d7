/*
 * NFunc holds the shared lists and hands out a shared_ptr for each tick or timer started, which
 * the caller may keep to configure or stop it. An entry stays listed until it is stopped or its
 * own destroy check returns true. FuncTick acts on each pass of its phase, while FuncTimer acts
 * when its countdown runs out. NBFuncExt offers the waits without the service.
 */
#pragma once
// Deferred actions: named per-frame ticks and periodic timers in four frame phases, and
// waits run as routines on a persistent object.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/core/Singleton.h"

namespace Nimbrel::Utils {

// Applies to ticks; timers choose between the update and the fixed update through isFixed.
enum class FuncUpdateType : int32_t { PRE_UPDATE = 0, UPDATE = 1, LATE_UPDATE = 2, FIXED_UPDATE = 3 };

using Callback = std::function<void()>;
using Predicate = std::function<bool()>;

class FuncTick : public std::enable_shared_from_this<FuncTick> {
public:
    FuncTick(std::string _funcName, FuncUpdateType type, Callback _callback, Predicate _destroyCheckFunc = nullptr,
             Callback _onStopCallback = nullptr);

    // Runs the stop callback; removes the tick from the service when removeSelf.
    void Stop(bool removeSelf = true);

    FuncUpdateType updateType;
    Callback action;
    // Optional; returning true ends the tick, and its stop callback then runs.
    Predicate destroyCheckFunc;
    Callback onStopCallback;
    // Need not be unique: StopTick by name takes the newest match, StopAllTick takes them all.
    std::string funcName;
};

// Setters return the timer itself, so they can be chained on the result of StartTimer.
class FuncTimer : public std::enable_shared_from_this<FuncTimer> {
public:
    FuncTimer(std::string _funcName, float _period, Callback _callback, bool _useUnscaledTime, bool _isFixed);

    FuncTimer& SetDestroyFunc(Predicate _destroyCheck, bool _checkDestroyOnlyOnTimerTick);
    FuncTimer& SetOnStop(Callback _onStopCallback);
    void Stop(bool removeSelf = true);

    // Seconds left until the next call; it can stay below zero after a step longer than the
    // period.
    float timer;
    float period;
    Callback callback;
    Predicate destroyCheck;
    Callback onStopCallback;
    bool checkDestroyOnlyOnTimerTick = false;
    bool useUnscaledTime;
    bool isFixed;
    std::string funcName;

private:
    friend class NFunc;
    // One pass of the countdown by step seconds; true when the timer ended.
    bool Advance(float step);
};

class NFunc : public Singleton<NFunc> {
public:
    static void Wait(Callback action, float delay, bool unscaledDeltaTime = false);
    // The argument type picks the overload: Wait(f, 2) waits two frames, Wait(f, 2.0f) two
    // seconds.
    static void Wait(Callback action, int ticks);
    static std::shared_ptr<FuncTick> StartTick(const std::string& funcName, FuncUpdateType updateType, Callback action,
                                               Predicate _destroyCheckFunc = nullptr,
                                               Callback _onStopCallback = nullptr);
    static std::shared_ptr<FuncTimer> StartTimer(const std::string& funcName, float period, bool isUnscaledTime,
                                                 Callback action);
    static void StopTimer(const std::string& funcName);
    static void StopTick(const std::string& funcName);
    static void StopAllTimers(const std::string& funcName);
    static void StopAllTick(const std::string& funcName);
    // Stopping by handle leaves out the stop callback; call Stop() on the entry to have it run.
    static void StopTimer(const std::shared_ptr<FuncTimer>& func);
    static void StopTick(const std::shared_ptr<FuncTick>& func);

    static void InternalPreUpdate();
    static void InternalUpdate();
    static void InternalLateUpdate();
    static void InternalFixedUpdate();

    void Init() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnFixedUpdate() override;

    static inline std::vector<std::shared_ptr<FuncTimer>> timerFunctions;
    static inline std::vector<std::shared_ptr<FuncTick>> tickFunctions;
    // Recursive because callbacks run with the lock held and may call back into StartTimer or
    // StopTimer.
    static inline std::recursive_mutex m_LockTimer;
    static inline std::recursive_mutex m_LockTick;

private:
    static void TickPass(FuncUpdateType phase);
    static void TimerPass(bool fixed);
};

// Starts a delayed action as a routine on any component.
class NBFuncExt {
public:
    static void Wait(engine::Component* m, Callback action, float delay);
    static void WaitRealtime(engine::Component* m, Callback action, float delay);
    static void Wait(engine::Component* m, Callback action, int ticks);
};

}  // namespace Nimbrel::Utils
