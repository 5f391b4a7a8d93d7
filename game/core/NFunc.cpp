/*
 * Keeps one list of timers and one of ticks, and runs them from the engine callbacks of a single
 * component. In an update the PRE_UPDATE ticks come first, then the timers not marked fixed, then
 * the UPDATE ticks; a fixed update runs the fixed timers before its own ticks. Each list has a
 * recursive lock that is held while callbacks run, so a callback may start or stop entries on the
 * same thread. Waits use neither list: they are routines that sleep and then call the action.
 */
#include "game/core/NFunc.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Nimbrel::Utils {

namespace {

// Parameters are taken by value because the routine outlives the call that starts it: the
// coroutine frame keeps its own copy of the action until the wait is over.
struct Delayed {
    static engine::Routine Seconds(Callback action, float delay) {
        co_await engine::WaitSeconds{delay};
        if (action) action();
    }
    static engine::Routine Realtime(Callback action, float delay) {
        co_await engine::WaitRealtime{delay};
        if (action) action();
    }
    static engine::Routine Frames(Callback action, int ticks) {
        // Zero or negative ticks skip the loop, so the action runs without a wait.
        for (int i = 0; i < ticks; ++i) co_await engine::NextFrame{};
        if (action) action();
    }
};

}  // namespace

FuncTick::FuncTick(std::string _funcName, FuncUpdateType type, Callback _callback, Predicate _destroyCheckFunc,
                   Callback _onStopCallback)
    : updateType(type),
      action(std::move(_callback)),
      destroyCheckFunc(std::move(_destroyCheckFunc)),
      onStopCallback(std::move(_onStopCallback)),
      funcName(std::move(_funcName)) {}

// With removeSelf the object must be owned by a shared_ptr, as StartTick arranges; otherwise
// shared_from_this throws std::bad_weak_ptr.
void FuncTick::Stop(bool removeSelf) {
    if (onStopCallback) onStopCallback();
    if (removeSelf) NFunc::StopTick(shared_from_this());
}

// The countdown starts at a full period, so the first call comes one period after the start, not
// at once.
FuncTimer::FuncTimer(std::string _funcName, float _period, Callback _callback, bool _useUnscaledTime, bool _isFixed)
    : timer(_period),
      period(_period),
      callback(std::move(_callback)),
      useUnscaledTime(_useUnscaledTime),
      isFixed(_isFixed),
      funcName(std::move(_funcName)) {}

// With the flag false the check runs on each pass before the countdown and can end the timer
// without a last call. With it true the check waits for a firing and runs after the callback.
FuncTimer& FuncTimer::SetDestroyFunc(Predicate _destroyCheck, bool _checkDestroyOnlyOnTimerTick) {
    destroyCheck = std::move(_destroyCheck);
    checkDestroyOnlyOnTimerTick = _checkDestroyOnlyOnTimerTick;
    return *this;
}

FuncTimer& FuncTimer::SetOnStop(Callback _onStopCallback) {
    onStopCallback = std::move(_onStopCallback);
    return *this;
}

void FuncTimer::Stop(bool removeSelf) {
    if (onStopCallback) onStopCallback();
    if (removeSelf) NFunc::StopTimer(shared_from_this());
}

bool FuncTimer::Advance(float step) {
    if (destroyCheck && !checkDestroyOnlyOnTimerTick && destroyCheck()) return true;
    timer -= step;
    // At most one call per pass; a backlog is worked off over later passes. With period 0.1 and a
    // step of 0.35 the timer goes to -0.25, fires and becomes -0.15; a next step of 0.02 fires
    // again and leaves -0.07.
    if (timer > 0) return false;
    if (callback) callback();
    if (destroyCheck && checkDestroyOnlyOnTimerTick && destroyCheck()) return true;
    // The overshoot carries over so the phase does not drift.
    timer += period;
    return false;
}

void NFunc::Init() {
    timerFunctions.clear();
    tickFunctions.clear();
}

void NFunc::Wait(Callback action, float delay, bool unscaledDeltaTime) {
    NFunc* self = inst();
    // Once the singleton has shut down there is no instance to carry the routine, and the action
    // is dropped.
    if (!self) return;
    if (unscaledDeltaTime) engine::StartRoutine(self, Delayed::Realtime(std::move(action), delay));
    else engine::StartRoutine(self, Delayed::Seconds(std::move(action), delay));
}

void NFunc::Wait(Callback action, int ticks) {
    if (NFunc* self = inst()) engine::StartRoutine(self, Delayed::Frames(std::move(action), ticks));
}

std::shared_ptr<FuncTick> NFunc::StartTick(const std::string& funcName, FuncUpdateType updateType, Callback action,
                                           Predicate _destroyCheckFunc, Callback _onStopCallback) {
    // Must come before the push: first use creates the component, whose Init clears both lists and
    // would wipe out an entry added earlier.
    inst();
    std::lock_guard lock(m_LockTick);
    auto tick = std::make_shared<FuncTick>(funcName, updateType, std::move(action), std::move(_destroyCheckFunc),
                                           std::move(_onStopCallback));
    tickFunctions.push_back(tick);
    return tick;
}

std::shared_ptr<FuncTimer> NFunc::StartTimer(const std::string& funcName, float period, bool isUnscaledTime,
                                             Callback action) {
    inst();
    std::lock_guard lock(m_LockTimer);
    // isFixed is false, so this timer counts down in the update pass.
    auto timer = std::make_shared<FuncTimer>(funcName, period, std::move(action), isUnscaledTime, false);
    timerFunctions.push_back(timer);
    return timer;
}

namespace {

// Stops the newest entry with that name, or every one (newest first).
template <class List>
void StopByName(List& list, const std::string& funcName, bool all) {
    // Goes from the back: for the names a, b, a, stopping "a" once removes the last entry and
    // leaves a, b. The bounds test is needed because a stop callback may have shortened the list.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size() || list[i]->funcName != funcName) continue;
        // This copy keeps the entry alive past the erase so that its callback can still run. As
        // the entry is already out of the list, a callback that stops the same name can't find it
        // again.
        auto entry = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (entry->onStopCallback) entry->onStopCallback();
        if (!all) return;
    }
}

// Matches by pointer, not by name. An entry that is already gone is ignored, so the passes can
// call this even after a callback has removed its own entry.
template <class List, class Entry>
void RemoveEntry(List& list, const Entry& entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end()) list.erase(it);
}

// Walks by position, re-reading the length (entries started during the pass are visited);
// an entry that removed itself leaves its position to the next one.
template <class List, class Step>
void Walk(List& list, Step step) {
    for (size_t i = 0; i < list.size();) {
        // Held by value: the step may erase this entry or grow the vector, and a reference into it
        // would then dangle.
        auto entry = list[i];
        step(entry);
        if (i < list.size() && list[i] == entry) ++i;
    }
}

}  // namespace

void NFunc::StopTimer(const std::string& funcName) {
    std::lock_guard lock(m_LockTimer);
    StopByName(timerFunctions, funcName, false);
}

void NFunc::StopTick(const std::string& funcName) {
    std::lock_guard lock(m_LockTick);
    StopByName(tickFunctions, funcName, false);
}

void NFunc::StopAllTimers(const std::string& funcName) {
    std::lock_guard lock(m_LockTimer);
    StopByName(timerFunctions, funcName, true);
}

void NFunc::StopAllTick(const std::string& funcName) {
    std::lock_guard lock(m_LockTick);
    StopByName(tickFunctions, funcName, true);
}

// Only removes the entry; the stop callback is not run here, unlike in the overload that takes a
// name.
void NFunc::StopTimer(const std::shared_ptr<FuncTimer>& func) {
    std::lock_guard lock(m_LockTimer);
    RemoveEntry(timerFunctions, func);
}

void NFunc::StopTick(const std::shared_ptr<FuncTick>& func) {
    std::lock_guard lock(m_LockTick);
    RemoveEntry(tickFunctions, func);
}

void NFunc::TickPass(FuncUpdateType phase) {
    std::lock_guard lock(m_LockTick);
    Walk(tickFunctions, [&](const std::shared_ptr<FuncTick>& tick) {
        if (tick->updateType != phase) return;
        if (tick->action) tick->action();
        // Asked after the action, so a tick whose condition already holds still acts once.
        if (tick->destroyCheckFunc && tick->destroyCheckFunc()) {
            if (tick->onStopCallback) tick->onStopCallback();
            RemoveEntry(tickFunctions, tick);
        }
    });
}

void NFunc::TimerPass(bool fixed) {
    std::lock_guard lock(m_LockTimer);
    Walk(timerFunctions, [&](const std::shared_ptr<FuncTimer>& timer) {
        if (timer->isFixed != fixed) return;
        // Fixed timers ignore useUnscaledTime.
        float step = fixed ? engine::Time::FixedDeltaTime()
                           : (timer->useUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
        if (timer->Advance(step)) {
            if (timer->onStopCallback) timer->onStopCallback();
            RemoveEntry(timerFunctions, timer);
        }
    });
}

void NFunc::InternalPreUpdate() { TickPass(FuncUpdateType::PRE_UPDATE); }

void NFunc::InternalUpdate() {
    TimerPass(false);
    TickPass(FuncUpdateType::UPDATE);
}

void NFunc::InternalLateUpdate() { TickPass(FuncUpdateType::LATE_UPDATE); }

void NFunc::InternalFixedUpdate() {
    TimerPass(true);
    TickPass(FuncUpdateType::FIXED_UPDATE);
}

namespace {

// A callback that throws leaves its pass; the frame goes on.
template <class Pass>
void Guarded(Pass pass) {
    try {
        pass();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("NFunc pass stopped by an error: ") + e.what());
    }
}

}  // namespace

// Guarded separately, so a failure among the PRE_UPDATE ticks doesn't hold up the rest. Within
// InternalUpdate, a timer that throws also skips the UPDATE ticks of that frame.
void NFunc::OnUpdate() {
    Guarded(InternalPreUpdate);
    Guarded(InternalUpdate);
}

void NFunc::OnLateUpdate() { Guarded(InternalLateUpdate); }

void NFunc::OnFixedUpdate() { Guarded(InternalFixedUpdate); }


// The routine belongs to the given component, so it neither creates the NFunc instance nor depends
// on it.
void NBFuncExt::Wait(engine::Component* m, Callback action, float delay) {
    engine::StartRoutine(m, Delayed::Seconds(std::move(action), delay));
}

void NBFuncExt::WaitRealtime(engine::Component* m, Callback action, float delay) {
    engine::StartRoutine(m, Delayed::Realtime(std::move(action), delay));
}

void NBFuncExt::Wait(engine::Component* m, Callback action, int ticks) {
    engine::StartRoutine(m, Delayed::Frames(std::move(action), ticks));
}

}  // namespace Nimbrel::Utils
