/*
 * Owns the started coroutines and drives each from wait to wait. Start takes over the coroutine
 * frame and runs it to its first wait, Arm turns that wait into a frame number and perhaps a time,
 * and the two passes resume whatever is due. Stopping only marks a routine that is currently
 * executing, and its frame is destroyed once control returns. Stopped records stay in the list
 * until a pass ends with Compact.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing lets the handlers sort the current exception by type. As it is swallowed
        // here, the coroutine goes on to its final suspend and Resume sees it as done.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an error");
    }
}

Scheduler::~Scheduler() {
    for (auto& state : states)
        if (state->handle) state->handle.destroy();
}

void Scheduler::Reserve(size_t count) {
    // Only the shortfall is requested: with 10 records listed and a count of 64, memory for 54
    // more.
    if (count > states.size()) ObjectMemory::Reserve(sizeof(State), count - states.size());
    states.reserve(count);
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    if (!owner || !owner->sceneObject().ActiveInHierarchy()) {
        Log::Warning("A routine can not be started on an inactive object");
        return {};
    }
    auto state = std::make_unique<State>();
    state->id = nextId++;
    state->owner = owner;
    // From here the record owns the frame. On the early return above, the Routine parameter still
    // owns it and destroys it.
    state->handle = routine.Release();
    // The reference survives growth of the list when the routine starts others, because the list
    // holds pointers to the records.
    State& ref = *state;
    states.push_back(std::move(state));
    Resume(ref);
    return RoutineHandle(ref.id);
}

void Scheduler::Resume(State& state) {
    // A coroutine must not be destroyed while it executes, so Stop and StopAll check this flag and
    // leave the cleanup to the code after resume.
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.stopped || state.handle.done()) {
        Finish(state);
        return;
    }
    Arm(state);
}

void Scheduler::Arm(State& state) {
    auto& promise = state.handle.promise();
    state.kind = promise.waitKind;
    // Waits last at least until the next frame, even WaitSeconds of 0.
    state.readyFrame = clock.frameCount + 1;
    if (state.kind == WaitKind::seconds) state.resumeAt = clock.time + promise.waitSeconds;
    if (state.kind == WaitKind::realtime) state.resumeAt = clock.unscaledTime + promise.waitSeconds;
    // An end-of-frame wait made in frame 10 resumes at the end of frame 10, but one made during
    // that pass waits for frame 11. Otherwise a routine looping on EndOfFrame could be resumed
    // again in the same pass.
    if (state.kind == WaitKind::endOfFrame && !inEndOfFrame) state.readyFrame = clock.frameCount;
}

bool Scheduler::Ready(const State& state) const {
    // The frame test comes first, so a condition is not called in the frame that began the wait.
    if (state.stopped || clock.frameCount < state.readyFrame) return false;
    switch (state.kind) {
        case WaitKind::seconds: return Reached(clock.time, state.resumeAt);
        case WaitKind::realtime: return Reached(clock.unscaledTime, state.resumeAt);
        case WaitKind::nextFrame: return true;
        case WaitKind::until: {
            auto& condition = state.handle.promise().waitCondition;
            // An unset condition counts as met.
            return !condition || condition();
        }
        // End-of-frame waits are tested by ResumeEndOfFrame instead.
        case WaitKind::endOfFrame:
        case WaitKind::none: return false;
    }
    return false;
}

void Scheduler::Finish(State& state) {
    state.stopped = true;
    if (state.handle) state.handle.destroy();
    // Clearing the handle keeps the destructor from destroying the frame a second time.
    state.handle = {};
}

void Scheduler::ResumeFrameWaits() {
    // Routines started during the pass are appended and already ran to their first wait.
    for (size_t i = 0; i < states.size(); ++i) {
        State& state = *states[i];
        if (state.stopped) continue;
        if (!state.owner) {
            Finish(state);
            continue;
        }
        if (Frozen(state)) {
            // The paused frame does not count towards a real-time wait.
            if (state.kind == WaitKind::realtime) state.resumeAt += clock.unscaledDeltaTime;
            continue;
        }
        // A wait condition may stop its own routine (it ends a slow motion that a listener
        // replaces): only a routine still running after the test resumes.
        if (state.kind != WaitKind::endOfFrame && Ready(state) && !state.stopped) Resume(state);
    }
    Compact();
}

void Scheduler::ResumeEndOfFrame() {
    inEndOfFrame = true;
    for (size_t i = 0; i < states.size(); ++i) {
        State& state = *states[i];
        if (state.stopped || state.kind != WaitKind::endOfFrame) continue;
        if (!state.owner) {
            Finish(state);
            continue;
        }
        if (clock.frameCount >= state.readyFrame && !Frozen(state)) Resume(state);
    }
    inEndOfFrame = false;
    Compact();
}

bool Scheduler::Frozen(const State& state) const {
    return paused && !state.owner->sceneObject().RunsWhilePaused();
}

void Scheduler::Stop(uint64_t id) {
    for (auto& state : states) {
        if (state->id != id || state->stopped) continue;
        state->stopped = true;
        // A routine that stops itself is finished when its resume returns.
        if (!state->running) Finish(*state);
    }
}

void Scheduler::StopAll(const Component* owner) {
    // Owners are matched by pointer, and a routine of this owner that is executing now is marked
    // as well.
    for (auto& state : states) {
        if (state->stopped || state->owner.get() != owner) continue;
        state->stopped = true;
        if (!state->running) Finish(*state);
    }
}

bool Scheduler::IsRunning(uint64_t id) const {
    return std::any_of(states.begin(), states.end(),
                       [&](const auto& state) { return state->id == id && !state->stopped; });
}

size_t Scheduler::Count() const {
    return std::count_if(states.begin(), states.end(), [](const auto& state) { return !state->stopped; });
}

void Scheduler::Compact() {
    // A running record is kept even when stopped, because a Resume call further up the stack still
    // uses it.
    std::erase_if(states, [](const auto& state) { return state->stopped && !state->running; });
}

}  // namespace engine
