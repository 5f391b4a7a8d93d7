// Slow motion: time-scale ramps in real time, the hold, and stopping.
#include "GameFixture.h"

#include "engine/core/Log.h"
#include "game/core/Slowmotion.h"

using engine::Time;

namespace {

class SlowmotionTest : public GameFixture {
protected:
    // The instance is static and outlives a single test, so it is cleared here. Each test then
    // starts from the one instance() supplies, with no state or start volume left over.
    SlowmotionTest() { Slowmotion::_instance = nullptr; }
    Slowmotion& Slow() { return *Slowmotion::instance(); }
    // Real seconds until the effect ends.
    double RunUntilDone(double limit) {
        // Adds up real frame lengths, not scaled time, so the result can be compared with the
        // effect's durations. The limit ends the loop if the effect never finishes; the caller
        // then sees a value of at least the limit.
        double elapsed = 0;
        while (Slowmotion::IsRunning() && elapsed < limit) {
            engine.Frame(frame);
            elapsed += frame;
        }
        return elapsed;
    }
};

TEST_F(SlowmotionTest, LaunchPadEffectRampsDownHoldsUntilTheEventAndRampsBack) {
    bool left = false;
    // The lambda reads left by reference while the effect runs, so the flag must outlive the
    // effect.
    Slow().CreateSlowmotion(
        SlowmotionParameters(SlowmotionType::eventControlled, 0.2f, 0.5f, 0, 0.5f, [&] { return left; }));
    EXPECT_EQ(Slow().state, SlowmotionState::transitionIn);
    Run(0.25);
    // 0.25 s is half of the 0.5 s ramp from 1 to 0.2: 1 - 0.8 * 0.5 = 0.6.
    EXPECT_NEAR(Time::TimeScale(), 0.6f, 0.03f) << "halfway down after half the ramp";
    Run(0.3);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f);
    // The hold time passed in is 0, so after two more seconds only the false condition can be
    // keeping the effect in its middle phase.
    Run(2);
    EXPECT_EQ(Slow().state, SlowmotionState::middle) << "holds while the tracked limbs are in the area";
    left = true;
    double rest = RunUntilDone(2);
    EXPECT_NEAR(rest, 0.5, 0.05);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Slow().state, SlowmotionState::none);
}

TEST_F(SlowmotionTest, FinishEffectLastsItsRealTimeWhateverTheScale) {
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.2f, 0.6f, 0.4f));
    double total = RunUntilDone(5);
    // 0.2 s in, 0.6 s held and 0.4 s out make 1.2 s. Each of the three phases may overrun by up to
    // one frame.
    EXPECT_NEAR(total, 1.2, 3 * frame + 1e-6);  // each phase ends on a frame boundary
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(SlowmotionTest, SecondRequestIsDroppedWithTheErrorLine) {
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.2f, 0.6f, 0.4f));
    engine::LogCapture log;
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.5f, 0.1f, 0.1f, 0.1f));
    EXPECT_TRUE(log.Contains("Can't start new slowmotion before completing previous!"));
    // The dropped request would have lasted 0.3 s, so a total of 1.2 s shows that none of its
    // values were taken over.
    EXPECT_NEAR(RunUntilDone(5), 1.2, 3 * frame + 1e-6) << "the first effect goes on unchanged";
}

TEST_F(SlowmotionTest, StopMidRampSetsExactlyOneAndAnEffectReturnsToItsStartScale) {
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.5f, 0.6f, 0.4f));
    Run(0.2);
    Slow().StopSlowmotion();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Slow().state, SlowmotionState::none);

    // Starting from 0.5 tells a return to the start scale apart from a plain reset to 1, which is
    // what stopping does above.
    Time::SetTimeScale(0.5f);
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.1f, 0.1f, 0.1f));
    RunUntilDone(2);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(SlowmotionTest, SoundsPlayAtTheAuthoredVolumeTimesTheClampedEffectsVolume) {
    // 0.6 * 0.5 = 0.3; 3.0 is clamped to 1 and gives 0.6; 0 gives silence.
    for (auto [effects, expected] : {std::pair{0.5f, 0.3f}, std::pair{3.0f, 0.6f}, std::pair{0.0f, 0.0f}}) {
        engine::Preferences::SetFloat("effectsVolume", effects);
        ASSERT_TRUE(Slow().audioSource);
        EXPECT_FLOAT_EQ(Slow().startAudioSourceVolume, 0.6f) << "the template's authored volume";
        Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.1f, 0.1f, 0.1f));
        EXPECT_NEAR(Slow().audioSource->Volume(), expected, 1e-6f) << effects;
        EXPECT_TRUE(Slow().audioSource->IsPlaying()) << "the slow-down sound plays";
        // The effect must end before the next pass, because a request made while one runs is
        // dropped and would play no sound.
        RunUntilDone(2);
    }
}

TEST_F(SlowmotionTest, TheInstanceSurvivesSceneLoadsAndALevelStartStopsALeftoverEffect) {
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.2f, 5, 0.4f));
    Run(0.3);
    Load("ParkourLevel_0");
    ASSERT_TRUE(Slowmotion::_instance);
    EXPECT_EQ(Slow().state, SlowmotionState::none);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(SlowmotionTest, AnEffectThatEndsInsideItsStartCallLeavesNoHandle) {
    engine::LogCapture log;
    // With three zero durations the effect is over before the call returns. A handle stored after
    // that would look like a running effect and block the next request.
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.5f, 0, 0, 0));
    EXPECT_FALSE(Slowmotion::IsRunning());
    EXPECT_TRUE(Slow().slowmotionRunningRoutine.Empty());
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.2f, 0.6f, 0.4f));
    EXPECT_FALSE(log.Contains("Can't start new slowmotion before completing previous!"));
    EXPECT_TRUE(Slowmotion::IsRunning());
}

TEST_F(SlowmotionTest, APausedSceneHoldsTheEffectWhereItIs) {
    Slow().CreateSlowmotion(SlowmotionParameters(SlowmotionType::constant, 0.1f, 0.4f, 0.6f, 0.4f));
    Run(0.2);
    float scale = Time::TimeScale();
    engine.SetScenePaused(true);
    // Five seconds is longer than the whole 1.4 s effect, so one that ignored the pause would have
    // finished by now.
    Run(5);
    EXPECT_EQ(Slow().state, SlowmotionState::transitionIn);
    EXPECT_FLOAT_EQ(Time::TimeScale(), scale);
    engine.SetScenePaused(false);
    EXPECT_NEAR(RunUntilDone(5), 1.2, 4 * frame + 1e-6) << "the rest of the effect (1.4 s less 0.2 s), unstretched by the pause";
}

}  // namespace
