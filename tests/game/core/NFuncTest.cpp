// Ticks, timers and waits of the deferred-action service.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/core/NFunc.h"

using namespace Nimbrel::Utils;

namespace {

// Checks the timers, ticks and waits of the deferred-action service. Pass sets the clock's deltas
// by hand and calls the update phase directly, so a test picks the exact time a timer sees without
// running a frame. Timers live in the static list NFunc::timerFunctions until they are stopped.
// The last test runs real frames instead, to show that the service's own persistent object is
// updated by the engine.
class NFuncTest : public ::testing::Test {
protected:
    void Pass(float dt) {
        // Both deltas get the same value, so the result does not depend on whether a timer follows
        // scaled or unscaled time.
        engine.clock.deltaTime = dt;
        engine.clock.unscaledDeltaTime = dt;
        NFunc::InternalUpdate();
    }
    engine::Engine engine;
};

TEST_F(NFuncTest, TimerCarriesItsOvershootAndFiresOncePerPass) {
    int fired = 0;
    auto timer = NFunc::StartTimer("t", 0.5f, false, [&] { ++fired; });
    Pass(0.3f);
    EXPECT_EQ(fired, 0);
    // 0.3 and 0.2 just use up the 0.5 s; reaching the end is enough to fire.
    Pass(0.2f);
    EXPECT_EQ(fired, 1);
    // The timer counts down from 0.5 to -0.7, and its single firing adds one period back, leaving
    // -0.2. The debt is kept, so the next pass fires again however short it is.
    Pass(1.2f);
    EXPECT_EQ(fired, 2) << "a long pass fires once";
    EXPECT_NEAR(timer->timer, 0.5f - 1.2f + 0.5f, 1e-5);  // -0.2 + 0.5 = 0.3 before the next firing
}

TEST_F(NFuncTest, DestroyCheckStopsBeforeOrAfterTheFiringByItsMode) {
    for (bool onlyOnTick : {false, true}) {
        int fired = 0, stopped = 0;
        bool done = false;
        NFunc::StartTimer("t", 0.1f, false, [&] { ++fired; })
            ->SetDestroyFunc([&] { return done; }, onlyOnTick)
            .SetOnStop([&] { ++stopped; });
        Pass(0.05f);
        done = true;
        // This pass brings the timer to 0.15 s of its 0.1 s, so firing and stopping fall together.
        // In the default mode the check comes first and prevents the firing; with onlyOnTick it
        // comes after it.
        Pass(0.1f);
        EXPECT_EQ(fired, onlyOnTick ? 1 : 0) << onlyOnTick;
        EXPECT_EQ(stopped, 1) << onlyOnTick;
        // The callbacks refer to this turn's locals, so the timer must be gone before the turn
        // ends.
        EXPECT_TRUE(NFunc::timerFunctions.empty());
    }
}

TEST_F(NFuncTest, StopByNameTakesTheNewestAndStopAllTakesEveryOneNewestFirst) {
    std::vector<std::string> stops;
    // Names need not be unique, and a timer may have no action at all.
    NFunc::StartTimer("same", 1, false, nullptr)->SetOnStop([&] { stops.push_back("older"); });
    NFunc::StartTimer("same", 1, false, nullptr)->SetOnStop([&] { stops.push_back("newer"); });
    NFunc::StopTimer("same");
    EXPECT_EQ(stops, (std::vector<std::string>{"newer"}));
    ASSERT_EQ(NFunc::timerFunctions.size(), 1u);
    NFunc::StartTimer("same", 1, false, nullptr)->SetOnStop([&] { stops.push_back("third"); });
    NFunc::StopAllTimers("same");
    // StopAllTimers goes from the end of the list: third was added after older, so it stops first.
    EXPECT_EQ(stops, (std::vector<std::string>{"newer", "third", "older"}));
    EXPECT_TRUE(NFunc::timerFunctions.empty());
}

TEST_F(NFuncTest, StopVariantsOfAnEntry) {
    int stops = 0;
    auto a = NFunc::StartTimer("a", 1, false, nullptr);
    a->SetOnStop([&] { ++stops; });
    NFunc::StopTimer(a);
    EXPECT_EQ(stops, 0) << "removal by reference runs no callback";
    auto b = NFunc::StartTimer("b", 1, false, nullptr);
    b->SetOnStop([&] { ++stops; });
    b->Stop(false);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(NFunc::timerFunctions.size(), 1u) << "Stop(false) leaves it running";
    // Stop without an argument also removes the entry, unlike Stop(false).
    b->Stop();
    EXPECT_TRUE(NFunc::timerFunctions.empty());

    int ticks = 0;
    auto tick = NFunc::StartTick("k", FuncUpdateType::LATE_UPDATE, [&] { ++ticks; }, [&] { return ticks == 2; });
    NFunc::InternalUpdate();
    EXPECT_EQ(ticks, 0) << "a tick runs in its own phase only";
    NFunc::InternalLateUpdate();
    NFunc::InternalLateUpdate();
    // The condition became true at the second tick, so this third update finds nothing left to
    // run.
    NFunc::InternalLateUpdate();
    EXPECT_EQ(ticks, 2);
}

TEST_F(NFuncTest, WaitsRunOnThePersistentObjectAndZeroTicksRunsAtOnce) {
    engine::SceneObject* object = engine.CreateObject("o");
    auto* component = object->AddComponent<engine::Component>();
    bool now = false;
    // With 0 ticks the action runs inside the call, before any frame.
    NBFuncExt::Wait(component, [&] { now = true; }, 0);
    EXPECT_TRUE(now);

    int frames = 0;
    // A wait of 2 lets the first frame pass and runs its action in the second.
    NFunc::Wait([&] { ++frames; }, 2);
    engine.Frame(0.01);
    EXPECT_EQ(frames, 0);
    engine.Frame(0.01);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(NFunc::inst()->sceneObject().name, "[Singleton] NFunc");
}

}  // namespace
