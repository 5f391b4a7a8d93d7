// Colour tweens: values at chosen times, easing ends, scaled time, stopping.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fx/ColorTweens.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Tweens a sprite's colour from black to white in frames of 0.1 s and compares it with values
// worked out by hand. The fixture adds the tween system and one renderer; each test starts tweens
// through the static calls and lets the engine's frames advance them. The last test leaves the
// system out to check the fallback.
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

class ColorTweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddSystem(std::make_unique<ColorTweens>());
        renderer = engine.CreateObject("sprite")->AddComponent<SpriteRenderer>();
    }
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    Engine engine;
    SpriteRenderer* renderer = nullptr;
};

TEST(EaseTest, EndsAreExactAndOutQuadLeadsLinear) {
    for (Ease ease : {Ease::linear, Ease::outQuad}) {
        EXPECT_EQ(Evaluate(ease, 0), 0);
        EXPECT_EQ(Evaluate(ease, 1), 1);
        EXPECT_EQ(Evaluate(ease, -1), 0);
        EXPECT_EQ(Evaluate(ease, 2), 1);
    }
    // The curve is 1 - (1 - t)^2: at 0.5 it gives 1 - 0.25 = 0.75, and at 0.25 it gives 1 - 0.5625
    // = 0.4375.
    EXPECT_FLOAT_EQ(Evaluate(Ease::outQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::outQuad, 0.25f), 0.4375f);
}

TEST_F(ColorTweensTest, ValueFollowsTheEasedCurveAndEndsExactlyOnTheTarget) {
    // No ease is passed, so the expected values below also pin the default to outQuad: after 0.2
    // s, 1 - 0.8^2 = 0.36.
    ColorTweens::Start(*renderer, kBlack, kWhite, 1.0f);
    EXPECT_EQ(renderer->color, kBlack);  // at once, before any frame
    struct Step {
        int frames;  // of 0.1 s since the start
        float expected;
    };
    int done = 0;
    for (Step step : {Step{2, 0.36f}, Step{5, 0.75f}, Step{9, 0.99f}}) {
        // Steps count from the start, so just the frames still missing are run: 2, then 3, then 4.
        Run(step.frames - done);
        done = step.frames;
        EXPECT_NEAR(renderer->color.r, step.expected, 1e-4) << step.frames;
    }
    Run(5);
    EXPECT_EQ(renderer->color, kWhite);
    EXPECT_FALSE(ColorTweens::IsTweening(*renderer));
}

TEST_F(ColorTweensTest, RunsOnScaledTime) {
    ColorTweens::Start(*renderer, kBlack, kWhite, 1.0f, Ease::linear);
    engine.clock.timeScale = 0.5f;
    Run(4);  // 0.4 s real, 0.2 s of game time
    EXPECT_NEAR(renderer->color.g, 0.2f, 1e-4);
}

TEST_F(ColorTweensTest, StopAllJumpsToTheEndOrKeepsTheReachedColour) {
    for (bool jump : {true, false}) {
        Color red{1, 0, 0, 1};
        ColorTweens::Start(*renderer, kBlack, kWhite, 1.0f, Ease::linear);
        // At 0.5 s this tween has reached red 0.25, while the first would show 0.5, so the value
        // read below tells which one is in force.
        ColorTweens::Start(*renderer, kBlack, red, 2.0f, Ease::linear);
        Run(5);
        Color reached = renderer->color;
        EXPECT_NEAR(reached.r, 0.25f, 1e-4);  // the last started wins
        ColorTweens::StopAll(*renderer, jump);
        EXPECT_FALSE(ColorTweens::IsTweening(*renderer));
        // Further frames would reveal a tween that survived the stop, since the colour would move
        // on.
        Run(3);
        EXPECT_EQ(renderer->color, jump ? red : reached) << jump;
    }
}

TEST_F(ColorTweensTest, StopAllLeavesOtherRenderersAndDestroyedRenderersAreDropped) {
    auto* other = engine.CreateObject("other")->AddComponent<SpriteRenderer>();
    ColorTweens::Start(*renderer, kBlack, kWhite, 1.0f);
    ColorTweens::Start(*other, kBlack, kWhite, 1.0f);
    ColorTweens::StopAll(*renderer, true);
    EXPECT_TRUE(ColorTweens::IsTweening(*other));
    engine.Destroy(&other->sceneObject());
    Run(2);  // no touch of the destroyed renderer (AddressSanitizer would catch it)
    EXPECT_EQ(renderer->color, kWhite);
}

TEST(ColorTweensWithoutSystemTest, JumpsToTheEndAndSaysWhy) {
    Engine engine;
    // The capture has to exist before the tween starts, because the message is logged during
    // Start.
    LogCapture log;
    auto* renderer = engine.CreateObject("sprite")->AddComponent<SpriteRenderer>();
    ColorTweens::Start(*renderer, kWhite, kBlack, 1.0f);
    EXPECT_EQ(renderer->color, kBlack);
    EXPECT_TRUE(log.Contains("No colour tween system: tweens jump to their end"));
}

}  // namespace
