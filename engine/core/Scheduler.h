#pragma once
// Keeps the running routines and resumes them in their frame phases.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

struct Clock;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const Component* owner);
    bool IsRunning(uint64_t id) const;
    size_t Count() const;
    // Room for that many routines at once: the list, and their records in the object memory.
    void Reserve(size_t count);

    // While paused, routines of objects that do not run while paused stand still.
    void SetPaused(bool paused) { this->paused = paused; }

    // After OnUpdate: seconds, real-time, next-frame and condition waits.
    void ResumeFrameWaits();
    // After the frame is drawn.
    void ResumeEndOfFrame();

    // Whether game time `now` has reached `at` as a WaitSeconds counts it (within the
    // rounding of summed frame times): for waits kept outside a routine.
    static bool Reached(double now, double at) { return now + timeEpsilon >= at; }

private:
    // Frame times are sums of floats: allow for their rounding so that a wait of 0.5 s resumes
    // on the 30th frame of 1/60 s, not the 31st.
    static constexpr double timeEpsilon = 1e-6;

    struct State {
        uint64_t id = 0;
        Ref<Component> owner;
        Routine::Handle handle;
        WaitKind kind = WaitKind::none;
        double resumeAt = 0;
        uint64_t readyFrame = 0;
        bool running = false;
        bool stopped = false;
        // Routines start and end all the time (a weapon's fire, a limb fading out): their
        // records reuse the object memory.
        static void* operator new(size_t size) { return ObjectMemory::Allocate(size); }
        static void operator delete(void* block, size_t size) noexcept { ObjectMemory::Release(block, size); }
    };

    void Resume(State& state);
    void Arm(State& state);
    bool Ready(const State& state) const;
    void Finish(State& state);
    void Compact();
    bool Frozen(const State& state) const;

    const Clock& clock;
    std::vector<std::unique_ptr<State>> states;
    uint64_t nextId = 1;
    bool inEndOfFrame = false;
    bool paused = false;
};

}  // namespace engine
