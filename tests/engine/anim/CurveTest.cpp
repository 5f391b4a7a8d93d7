// Curves (tangents, key modes, wrap modes) and gradients, as code and as authored JSON.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"

using namespace engine;

namespace {

AnimationCurve ReadCurve(const char* text, bool expectOk = true) {
    LoadContext context;
    AnimationCurve curve;
    EXPECT_EQ(ReadField(Json::parse(text), curve, context), expectOk) << text;
    return curve;
}

TEST(AnimationCurveTest, HermiteSegmentFollowsItsTangents) {
    // 0 -> 1 over 2 s, leaving with slope 1 and arriving with slope 0.
    AnimationCurve curve({{0, 0, 0, 1}, {2, 1, 0, 0}});
    // h00*0 + h10*dt*m0 + h01*1 + h11*dt*m1 at s = 0.5: 0.125*2*1 + 0.5 = 0.75.
    EXPECT_NEAR(curve.Evaluate(1), 0.75f, 1e-6);
    // The slope near the first key is the out tangent.
    EXPECT_NEAR((curve.Evaluate(0.001f) - curve.Evaluate(0)) / 0.001f, 1.0f, 1e-2);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
}

TEST(AnimationCurveTest, KeyModesShapeTheSegments) {
    struct Case {
        const char* json;
        float time;
        float expected;
    } cases[] = {
        {R"({"keys": [[0, 0], [1, 10], [3, 0]], "mode": "linear"})", 0.25f, 2.5f},
        {R"({"keys": [[0, 0], [1, 10], [3, 0]], "mode": "linear"})", 2.0f, 5.0f},
        {R"({"keys": [[0, 0], [1, 10], [3, 0]], "mode": "constant"})", 0.99f, 0.0f},
        {R"({"keys": [[0, 0], [1, 10], [3, 0]], "mode": "constant"})", 1.0f, 10.0f},
        {R"({"keys": [[0, 0], [1, 10], [3, 0]], "mode": "constant"})", 2.9f, 10.0f},
        // Smooth ends are flat: halfway between two keys is the midpoint, eased.
        {R"([[0, 0], [1, 10]])", 0.5f, 5.0f},
        {R"([[0, 0], [1, 10]])", 0.25f, 1.5625f},
        // A key of its own mode among smooth ones.
        {R"([[0, 0], {"time": 1, "value": 4, "mode": "constant"}, [2, 8]])", 1.5f, 4.0f},
        // Explicit tangents: a straight line of slope 2.
        {R"([[0, 0, 2, 2], [1, 2, 2, 2]])", 0.3f, 0.6f},
        {"7.5", 100.0f, 7.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(ReadCurve(c.json).Evaluate(c.time), c.expected, 1e-4) << c.json << " at " << c.time;
}

TEST(AnimationCurveTest, EndsClampOrLoop) {
    AnimationCurve clamped = ReadCurve(R"({"keys": [[1, 2], [3, 6]], "mode": "linear"})");
    AnimationCurve looped = ReadCurve(R"({"keys": [[1, 2], [3, 6]], "mode": "linear", "wrap": "loop"})");
    EXPECT_FLOAT_EQ(clamped.Evaluate(-5), 2);
    EXPECT_FLOAT_EQ(clamped.Evaluate(10), 6);
    EXPECT_FLOAT_EQ(looped.Evaluate(4), 4);      // 4 wraps to 2
    EXPECT_FLOAT_EQ(looped.Evaluate(0), 4);      // before the start: 0 wraps to 2
    EXPECT_FLOAT_EQ(looped.Evaluate(6.5f), 5);   // 6.5 wraps to 2.5
}

TEST(AnimationCurveTest, MalformedCurvesAreRefused) {
    for (const char* text : {R"("fast")", R"([])", R"([[0]])", R"({"keys": [[1, 0], [0, 1]]})",
                             R"({"keys": [[0, 1]], "mode": "wobbly"})", R"({"mode": "linear"})"})
        ReadCurve(text, false);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    LoadContext context;
    Gradient gradient;
    ASSERT_TRUE(ReadField(Json::parse(R"({"colors": [[0, "#FF0000"], [0.5, "#0000FF"]],
                                          "alphas": [[0.25, 1], [1, 0]]})"),
                          gradient, context));
    struct Case {
        float time;
        Color expected;
    } cases[] = {
        {-1, {1, 0, 0, 1}}, {0.25f, {0.5f, 0, 0.5f, 1}}, {0.5f, {0, 0, 1, 2.0f / 3}}, {2, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        Color got = gradient.Evaluate(c.time);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5) << c.time;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5) << c.time;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5) << c.time;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5) << c.time;
    }
}

TEST(GradientTest, PlainColourAndBadKeys) {
    LoadContext context;
    Gradient gradient;
    ASSERT_TRUE(ReadField(Json::parse(R"("#33669980")"), gradient, context));
    EXPECT_EQ(gradient.Evaluate(0.7f), Color::FromBytes(0x33, 0x66, 0x99, 0x80));
    EXPECT_FALSE(ReadField(Json::parse(R"({"colors": [[0]]})"), gradient, context));
    EXPECT_FALSE(ReadField(Json::parse(R"({"alphas": 3})"), gradient, context));
}

}  // namespace
