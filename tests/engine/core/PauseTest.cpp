// A paused scene: the world's clock, physics steps, hooks and routines stand still while the
// interface goes on; resuming carries on exactly where it stopped.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace {

// Runs a small engine at 0.01 s a frame and compares two counters, one on a plain object and one
// under a canvas that runs while paused. The fixture warms both up for 0.1 s, then each test
// pauses the scene, runs on and checks which counters, clocks and waits have moved. Counter
// tallies its hooks, and its routines set a flag once their wait is over.
struct Counter : Component {
    int updates = 0, lateUpdates = 0, fixedSteps = 0;
    float lastDelta = 0;
    bool realtimeDone = false, secondsDone = false;

    void OnUpdate() override {
        ++updates;
        lastDelta = Time::DeltaTime();
    }
    void OnLateUpdate() override { ++lateUpdates; }
    void OnFixedUpdate() override { ++fixedSteps; }
    Routine Realtime(float s) {
        co_await WaitRealtime{s};
        realtimeDone = true;
    }
    Routine Seconds(float s) {
        co_await WaitSeconds{s};
        secondsDone = true;
    }
};

class PauseTest : public ::testing::Test {
protected:
    PauseTest() {
        world = engine.CreateObject("world")->AddComponent<Counter>();
        SceneObject* canvas = engine.CreateObject("canvas");
        canvas->runsWhilePaused = true;
        menu = engine.CreateObject("button", canvas)->AddComponent<Counter>();
        Run(0.1);
    }
    void Run(double seconds) {
        // The margin of 1e-9 absorbs the rounding of repeated additions: ten steps of 0.01 may sum
        // to slightly less than 0.1, which would otherwise run an eleventh frame and upset the
        // exact counts.
        for (double t = 0; t < seconds - 1e-9; t += frame) engine.Frame(frame);
    }
    static constexpr double frame = 0.01;
    Engine engine;
    Counter* world = nullptr;
    Counter* menu = nullptr;
};

TEST_F(PauseTest, TheWorldStandsStillWhileTheInterfaceRunsAtRealSpeed) {
    // Slow motion makes game time and real time differ, so the menu's delta of 0.01 cannot be
    // confused with a scaled 0.002.
    engine.clock.timeScale = 0.2f;
    int updates = world->updates, lateUpdates = world->lateUpdates, fixedSteps = world->fixedSteps;
    double gameTime = Time::GameTime(), worldTime = Time::WorldRealtime();
    int menuUpdates = menu->updates;

    engine.SetScenePaused(true);
    Run(1);
    EXPECT_EQ(world->updates, updates);
    EXPECT_EQ(world->lateUpdates, lateUpdates);
    EXPECT_EQ(world->fixedSteps, fixedSteps) << "no physics steps";
    EXPECT_DOUBLE_EQ(Time::GameTime(), gameTime);
    EXPECT_NEAR(Time::WorldRealtime(), worldTime, 1e-9);
    EXPECT_EQ(menu->updates, menuUpdates + 100) << "the interface goes on";
    EXPECT_FLOAT_EQ(menu->lastDelta, 0.01f) << "at real speed, not the slow motion's";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f) << "the time scale is kept";

    engine.SetScenePaused(false);
    Run(0.5);
    EXPECT_EQ(world->updates, updates + 50);
    // Half a second unpaused at a time scale of 0.2 adds 0.1 s of game time; the paused second
    // adds nothing.
    EXPECT_NEAR(Time::GameTime(), gameTime + 0.1, 1e-6);
}

TEST_F(PauseTest, WaitsOfTheWorldArePutOffByThePauseAndTheInterfacesAreNot) {
    StartRoutine(world, world->Realtime(0.5f));
    StartRoutine(world, world->Seconds(0.5f));
    StartRoutine(menu, menu->Realtime(0.5f));
    Run(0.2);
    engine.SetScenePaused(true);
    Run(2);
    EXPECT_FALSE(world->realtimeDone);
    EXPECT_FALSE(world->secondsDone);
    EXPECT_TRUE(menu->realtimeDone);
    engine.SetScenePaused(false);
    Run(0.25);
    EXPECT_FALSE(world->realtimeDone) << "0.45 s of the 0.5 s have passed unpaused";
    // This brings the unpaused time to 0.51 s, just past both waits.
    Run(0.06);
    EXPECT_TRUE(world->realtimeDone);
    EXPECT_TRUE(world->secondsDone);
}

TEST_F(PauseTest, LoadingASceneEndsThePause) {
    // The factory returns an empty scene for whatever name it gets, so the load needs no content.
    engine.SetSceneFactory([](const std::string&, int) { return std::make_unique<Scene>(); });
    engine.SetScenePaused(true);
    engine.LoadScene("next");
    engine.Frame(frame);
    EXPECT_FALSE(engine.ScenePaused());
}

}  // namespace
