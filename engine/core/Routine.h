#pragma once
// Stepped routines: C++20 coroutines started on a component, resumed once per frame after
// their wait. They stop when their object is destroyed or deactivated, or by handle.
//
// Write routines as member functions taking parameters by value: a lambda coroutine that
// captures by reference dangles once the lambda is gone.
//
// Await a WaitUntil as a named local (`WaitUntil until{condition}; co_await until;`): g++ 12
// destroys a temporary co_await operand that owns a std::function twice.
#include "engine/core/Coroutine.h"
#include "engine/core/ObjectMemory.h"
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;

struct WaitSeconds {  // game time, stretched by slow motion
    float seconds;
};
struct WaitRealtime {  // unscaled time
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

enum class WaitKind { none, seconds, realtime, nextFrame, endOfFrame, until };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::none;
        float waitSeconds = 0;
        std::function<bool()> waitCondition;

        // A routine's frame comes from the object memory: effects that start one each time (a
        // slow motion, a weapon's fire) cost the heap nothing once warm.
        static void* operator new(size_t size) { return ObjectMemory::Allocate(size); }
        static void operator delete(void* frame, size_t size) noexcept { ObjectMemory::Release(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(const WaitSeconds& w) { return Set(WaitKind::seconds, w.seconds); }
        coro::suspend_always await_transform(const WaitRealtime& w) { return Set(WaitKind::realtime, w.seconds); }
        coro::suspend_always await_transform(const NextFrame&) { return Set(WaitKind::nextFrame, 0); }
        coro::suspend_always await_transform(const EndOfFrame&) { return Set(WaitKind::endOfFrame, 0); }
        // By reference: g++ 12 destroys by-value operands of co_await twice.
        coro::suspend_always await_transform(const WaitUntil& w) {
            waitCondition = w.condition;
            return Set(WaitKind::until, 0);
        }

    private:
        coro::suspend_always Set(WaitKind kind, float seconds) {
            waitKind = kind;
            waitSeconds = seconds;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Names one started routine; empty when none was started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id(id) {}
    bool IsRunning() const;
    bool Empty() const { return id == 0; }
    uint64_t Id() const { return id; }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t id = 0;
};

// Runs the routine at once up to its first wait; the handle then names it.
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(Component* owner);

}  // namespace engine
