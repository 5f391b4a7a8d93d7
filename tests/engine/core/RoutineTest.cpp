// Routines: the five waits resume in their frame phases; dead owners never resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace {

// Records what routines and frame hooks do, in order, in one shared log, and checks that order
// against the engine's frames. Phases writes the hook entries and Runner the routine entries, both
// on the same object. Since the log outlives a single test, the fixture clears it before building
// the object and again after one warm-up frame. Tests then start a routine, step the engine and
// read the log or the step counter.
std::vector<std::string> log;

struct Phases : Component {
    void OnUpdate() override { log.push_back("update"); }
    void OnLateUpdate() override { log.push_back("late"); }
};

struct Runner : Component {
    int steps = 0;
    bool flag = false;

    Routine Seconds(float s) {
        log.push_back("before");
        co_await WaitSeconds{s};
        log.push_back("seconds");
    }
    Routine Realtime(float s) {
        co_await WaitRealtime{s};
        log.push_back("realtime");
    }
    Routine Frames() {
        co_await NextFrame{};
        log.push_back("next");
        co_await EndOfFrame{};
        log.push_back("end");
    }
    Routine Until() {
        // The condition reads the flag through the captured this, so a test can end the wait by
        // setting the flag from outside.
        WaitUntil until{[this] { return flag; }};
        co_await until;
        log.push_back("until");
    }
    Routine Count() {
        while (true) {
            // Counting before the wait makes the start itself the first step, even before a frame
            // has run.
            ++steps;
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.clear();
        object = engine.CreateObject("o");
        object->AddComponent<Phases>();
        runner = object->AddComponent<Runner>();
        engine.Frame(0.01);
        log.clear();
    }
    Engine engine;
    SceneObject* object = nullptr;
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWait) {
    StartRoutine(runner, runner->Seconds(1));
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, ScaledSecondsStretchWithTimeScaleAndRealtimeDoesNot) {
    StartRoutine(runner, runner->Seconds(0.5f));
    StartRoutine(runner, runner->Realtime(0.5f));
    Time::SetTimeScale(0.5f);
    int secondsFrame = 0, realtimeFrame = 0;
    // Frame number 0 means not seen yet. At 60 frames a second and half speed, 0.5 s of real time
    // takes 30 frames, while 0.5 s of game time takes 1 s, or 60 frames. The limit of 70 ends the
    // loop if the routine never resumes.
    for (int frame = 1; frame <= 70 && !secondsFrame; ++frame) {
        engine.Frame(1.0 / 60);
        if (!realtimeFrame && std::count(log.begin(), log.end(), "realtime")) realtimeFrame = frame;
        if (std::count(log.begin(), log.end(), "seconds")) secondsFrame = frame;
    }
    EXPECT_EQ(realtimeFrame, 30);
    EXPECT_EQ(secondsFrame, 60);
}

TEST_F(RoutineTest, WaitsResumeInTheirFramePhases) {
    StartRoutine(runner, runner->Frames());
    engine.Frame(0.01);
    // Next frame: after the updates, before the late updates; end of frame: after them.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "next", "late", "end"}));
}

TEST_F(RoutineTest, UntilResumesInTheFirstFrameTheConditionHolds) {
    StartRoutine(runner, runner->Until());
    engine.Frame(0.01);
    EXPECT_EQ(std::count(log.begin(), log.end(), "until"), 0);
    runner->flag = true;
    engine.Frame(0.01);
    EXPECT_EQ(std::count(log.begin(), log.end(), "until"), 1);
}

TEST_F(RoutineTest, AConditionThatStopsItsOwnRoutineEndsItWithoutResuming) {
    RoutineHandle handle;
    // A local struct cannot use the test's local variables directly, so it is given a pointer to
    // the handle.
    struct Stopper : Component {
        RoutineHandle* handle = nullptr;
        std::vector<std::string>* log = nullptr;
        Routine Wait() {
            // The test stops this very routine, as a listener ending a slow motion does.
            WaitUntil until{[this] {
                StopRoutine(*handle);
                return true;
            }};
            co_await until;
            log->push_back("resumed");
        }
    };
    auto* stopper = object->AddComponent<Stopper>();
    stopper->handle = &handle;
    stopper->log = &log;
    // The handle is filled only when StartRoutine returns, after Wait has reached its co_await.
    // The condition checked in a later frame therefore has a handle to stop, and its result of
    // true must no longer resume the routine.
    handle = StartRoutine(stopper, stopper->Wait());
    engine.Frame(0.01);
    engine.Frame(0.01);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(std::count(log.begin(), log.end(), "resumed"), 0);
}

TEST_F(RoutineTest, StopByHandleDestroyAndDeactivateEndTheRoutine) {
    RoutineHandle handle = StartRoutine(runner, runner->Count());
    engine.Frame(0.01);
    // One step ran at the start and one in the frame.
    EXPECT_EQ(runner->steps, 2);
    StopRoutine(handle);
    EXPECT_FALSE(handle.IsRunning());
    engine.Frame(0.01);
    EXPECT_EQ(runner->steps, 2);

    StartRoutine(runner, runner->Count());
    object->SetActive(false);
    object->SetActive(true);
    engine.Frame(0.01);
    EXPECT_EQ(runner->steps, 3) << "a deactivated object's routine must not resume";

    // The wait of 0.015 s outlasts the first frame and would be due in the second, by which time
    // its owner is gone.
    StartRoutine(runner, runner->Seconds(0.015f));
    Destroy(object);
    engine.Frame(0.01);  // the object is gone at the end of this frame
    engine.Frame(0.01);
    EXPECT_EQ(std::count(log.begin(), log.end(), "seconds"), 0);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    object->SetActive(false);
    RoutineHandle handle = StartRoutine(runner, runner->Count());
    EXPECT_TRUE(handle.Empty());
    // A refused routine does not run even to its first wait.
    EXPECT_EQ(runner->steps, 0);
}

}  // namespace
