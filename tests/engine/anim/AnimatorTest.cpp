// The animator on a small hierarchy: layers, cross-fades, events, rebind, root motion, fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A component with an animatable float and colour, and event handlers.
struct Springy : Component {
    // Clips reach this field as "Springy.stiffness". The 200 is the default that the rebind test
    // expects back.
    float stiffness = 200;
    Color tint{1, 1, 1, 1};
    // Counts the calls that animation events make, so a test can tell one firing from two.
    int leftSteps = 0;
    int rightSteps = 0;
    void LeftStep() { ++leftSteps; }
    void RightStep() { ++rightSteps; }
    template <class T>
    static void Fields(FieldList<T>& f) {
        // A clip names a field by component and field, as in "Springy.stiffness", or by one colour
        // channel, as in "Springy.tint.a". An event's "function" is matched against the Message
        // names.
        f.Add("stiffness", &Springy::stiffness)
            .Add("tint", &Springy::tint)
            .Message("LeftStep", &Springy::LeftStep)
            .Message("RightStep", &Springy::RightStep);
    }
};

// The second argument of FromJson is the name that stands in front of its error messages. A clip
// that fails to parse is reported with its JSON and comes back null; the test itself runs on.
std::shared_ptr<AnimationClip> Clip(const char* json) {
    auto clip = AnimationClip::FromJson(Json::parse(json), "test");
    EXPECT_TRUE(clip) << json;
    return clip;
}

// A null clip is allowed: such a state can be current while it animates nothing.
AnimatorState State(std::string name, std::shared_ptr<AnimationClip> clip) {
    AnimatorState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    return state;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Everything is set before the animator exists, so the arm's angle of 5 and the fields of
    // Springy are the defaults that Rebind has to bring back.
    void SetUp() override {
        RegisterAnimComponents();
        ComponentRegistry::Register<Springy>("Springy");
        engine.AddSystem(std::make_unique<AnimatorSystem>());
        root = engine.CreateObject("figure");
        arm = engine.CreateObject("arm", root);
        hand = engine.CreateObject("hand", arm);
        arm->transform.SetLocalAngle(5);
        springy = root->AddComponent<Springy>();
        // A second Springy below the root, so that a wildcard curve has more than one object to
        // write to.
        hand->AddComponent<Springy>();
        controller = std::make_shared<AnimatorController>();
    }
    // The animator goes on after the controller is complete.
    Animator& Start() {
        // The component's create and enable hooks run inside AddComponent on a live object, so
        // they see no controller yet. It is there by the first Play, CrossFade or frame that
        // follows.
        animator = root->AddComponent<Animator>();
        animator->controller = controller;
        return *animator;
    }
    // Layers are appended: the first call makes layer 0, the next one layer 1, which is blended
    // over it. The first state of the list is the one that plays until a test asks for another.
    AnimatorLayer& Layer(std::string name, std::vector<AnimatorState> states, float weight = 1) {
        AnimatorLayer& layer = controller->layers.emplace_back();
        layer.name = std::move(name);
        layer.states = std::move(states);
        layer.weight = weight;
        return layer;
    }
    float ArmAngle() const { return arm->transform.LocalAngle(); }

    Engine engine;
    // The objects and components belong to the engine; these are plain pointers into its tree,
    // good for as long as nothing destroys the figure.
    SceneObject* root = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* hand = nullptr;
    Springy* springy = nullptr;
    Animator* animator = nullptr;
    // Shared, so that several figures can play from the same controller.
    std::shared_ptr<AnimatorController> controller;
};

// A single number for "keys" is a curve with that value at every time, which makes the expected
// blends easy to work out.
const char* kArmAt10 = R"({"duration": 1, "curves": [{"path": "arm", "property": "angle", "keys": 10}]})";
const char* kArmAt50 = R"({"duration": 1, "curves": [{"path": "arm", "property": "angle", "keys": 50}]})";
// The arm goes from 0 to 100 degrees over 1 s, linearly.
const char* kArmSweep =
    R"({"duration": 1, "curves": [{"path": "arm", "property": "angle", "keys": [[0, 0], [1, 100]], "mode": "linear"}]})";

// The arguments after the state name are the length of the fade as a share of the old state's
// clip, the layer, and the share of the new clip to start at. In frame 3 the weight is 0.6 and
// "to" stands at 70, so the arm is at 10 + 60 * 0.6 = 46.
TEST_F(AnimatorTest, CrossFadeBlendsAcrossTheNormalisedTransitionFromTheOffset) {
    // "from" lasts 2 s: a transition of 0.25 is 0.5 s. "to" starts at 0.4 of its second.
    auto from = Clip(R"({"duration": 2, "curves": [{"path": "arm", "property": "angle", "keys": 10}]})");
    Layer("Base", {State("from", from), State("to", Clip(kArmSweep))});
    Start().CrossFade("to", 0.25f, 0, 0.4f);
    // Each 0.1 s frame moves "to" by 10 degrees and its weight by 0.2.
    for (int frame = 1; frame <= 5; ++frame) {
        // 0.1 s is also the longest step a frame takes, so larger frames would not give these
        // numbers.
        engine.Frame(0.1);
        float w = 0.2f * frame;
        float toAngle = 40 + 10 * frame;
        EXPECT_NEAR(animator->TransitionProgress(0), w, 1e-4) << frame;
        EXPECT_NEAR(ArmAngle(), 10 + (toAngle - 10) * w, 1e-3) << frame;
    }
    EXPECT_EQ(animator->CurrentStateName(0), "to");
    // "to" began at 0.4 and has now run 0.6 s, which brings it exactly to the end of its 1 s clip.
    engine.Frame(0.1);
    EXPECT_NEAR(ArmAngle(), 100, 1e-3);  // the fade is over, the clip holds its end
    EXPECT_FLOAT_EQ(animator->TransitionProgress(0), 1);
}

// Without a layer argument Play searches from layer 0 upwards. "idle" is on both layers and "star"
// only on the upper one, which tells the first match from any match.
TEST_F(AnimatorTest, DefaultLookupPlaysOnTheFirstLayerWithTheState) {
    Layer("Base", {State("idle", Clip(kArmAt10))});
    Layer("Poses", {State("none", nullptr), State("star", Clip(kArmAt50)), State("idle", Clip(kArmAt50))});
    Start();
    engine.Frame(0.02);
    EXPECT_NEAR(ArmAngle(), 10, 1e-4);  // "none" animates nothing: the base shows through
    // Layer 0 takes this call, so layer 1 must stay in "none" although it has an "idle" too.
    animator->Play("idle");
    engine.Frame(0.02);
    EXPECT_EQ(animator->CurrentStateName(1), "none");
    animator->Play("star");
    engine.Frame(0.02);
    EXPECT_EQ(animator->CurrentStateName(0), "idle");
    EXPECT_EQ(animator->CurrentStateName(1), "star");
    // The upper layer has the full weight of 1 and now animates the arm, so nothing of the base's
    // 10 is left.
    EXPECT_NEAR(ArmAngle(), 50, 1e-4);
}

// The upper layer pulls the result towards its own value by its weight: 10 + (50 - 10) * 0.25 =
// 20.
TEST_F(AnimatorTest, LayerWeightCoversTheLayersBelowInProportion) {
    Layer("Base", {State("idle", Clip(kArmAt10))});
    Layer("Half", {State("star", Clip(kArmAt50))}, 0.25f);
    Start();
    engine.Frame(0.02);
    EXPECT_NEAR(ArmAngle(), 20, 1e-4);
}

// "star" is not the default state, so a refused call that reset the layer would show up in the
// state name and in the clip time.
TEST_F(AnimatorTest, UnknownStateOrLayerWarnsAndChangesNothing) {
    Layer("Base", {State("idle", Clip(kArmAt10)), State("star", Clip(kArmAt50))});
    Start().Play("star");
    engine.Frame(0.5);
    // Capturing starts after the first frame, so that only the three refused calls below are
    // looked at.
    LogCapture log;
    animator->Play("moonwalk");
    animator->CrossFade("moonwalk", 0.5f, 0, 0);
    // The state exists but the layer does not, and the message names the layer.
    animator->CrossFade("idle", 0.5f, 3, 0);
    EXPECT_EQ(log.Count("Animator on 'figure' has no state 'moonwalk'"), 1);
    EXPECT_TRUE(log.Contains("Animator on 'figure' has no state 'moonwalk' on layer 0"));
    EXPECT_TRUE(log.Contains("Animator on 'figure' has no layer 3 for state 'idle'"));
    EXPECT_EQ(animator->CurrentStateName(0), "star");
    EXPECT_NEAR(animator->NormalizedTime(0), 0.1f, 1e-5);  // the frame of 0.5 s was clamped to 0.1
    // A progress of 1 stands for no fade under way, so neither CrossFade has started one.
    EXPECT_FALSE(animator->TransitionProgress(0) < 1);
}

// An event counts as passed when the step from the old clip time to the new one covers it, so
// neither frame length nor speed may lose or repeat it.
TEST_F(AnimatorTest, EventFiresOncePerPassOfItsTimeEvenWhenAFrameSkipsIt) {
    auto run = Clip(R"({"duration": 0.5, "loop": true,
                        "curves": [{"path": "arm", "property": "angle", "keys": [[0, 0], [0.5, 0]]}],
                        "events": [{"time": 0, "function": "LeftStep"}, {"time": 0.25, "function": "RightStep"}]})");
    Layer("Base", {State("run", run)});
    Start();
    engine.Frame(0.01);  // the start time itself counts
    EXPECT_EQ(springy->leftSteps, 1);
    EXPECT_EQ(springy->rightSteps, 0);
    // 0.55 s lies well between two events, so the rounding of 55 added steps can not push one over
    // the line. LeftStep has fired at 0 and 0.5, RightStep at 0.25.
    for (int i = 0; i < 54; ++i) engine.Frame(0.01);  // up to 0.55 s: the loop point is crossed once
    EXPECT_EQ(springy->leftSteps, 2);
    EXPECT_EQ(springy->rightSteps, 1);
    // One long step of clip time, 0.55 -> 1.55, crosses 0.75, 1.0, 1.25 and 1.5 once each.
    animator->speed = 10;
    // The step comes from the speed, 10 * 0.1 s = 1 s of clip time, because a frame of 1 s would
    // be cut to 0.1. LeftStep gains the passes at 1.0 and 1.5, RightStep those at 0.75 and 1.25.
    engine.Frame(0.1);
    EXPECT_EQ(springy->leftSteps, 4);
    EXPECT_EQ(springy->rightSteps, 3);
}

// Springy offers no "Wave". The loop passes the event about five times in these ten frames, but
// the log must not fill up with one line per pass.
TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    auto clip = Clip(R"({"duration": 0.1, "loop": true, "events": [{"time": 0.05, "function": "Wave"}]})");
    Layer("Base", {State("wave", clip)});
    Start();
    LogCapture log;
    for (int i = 0; i < 10; ++i) engine.Frame(0.05);
    EXPECT_EQ(log.Count("Animation event 'Wave' has no receiver on 'figure'"), 1);
}

// The clip writes an angle, a position, a float field and one colour channel, so each of these
// kinds of binding has to remember its default. An empty path means the animator's own object.
TEST_F(AnimatorTest, RebindRestoresDefaultsAndRestartsEveryLayer) {
    auto pose = Clip(R"({"duration": 1, "curves": [
        {"path": "arm", "property": "angle", "keys": 70},
        {"path": "arm", "property": "position.y", "keys": 2},
        {"path": "", "property": "Springy.stiffness", "keys": 900},
        {"path": "", "property": "Springy.tint.a", "keys": 0}]})");
    Layer("Base", {State("idle", nullptr), State("pose", pose)});
    Start().Play("pose");
    engine.Frame(0.05);
    EXPECT_NEAR(ArmAngle(), 70, 1e-4);
    EXPECT_FLOAT_EQ(arm->transform.localPosition().y, 2);
    EXPECT_FLOAT_EQ(springy->stiffness, 900);
    EXPECT_FLOAT_EQ(springy->tint.a, 0);
    // The defaults are written back by the call itself: the checks that follow come before the
    // next frame.
    animator->Rebind();
    EXPECT_NEAR(ArmAngle(), 5, 1e-4);
    EXPECT_FLOAT_EQ(arm->transform.localPosition().y, 0);
    EXPECT_FLOAT_EQ(springy->stiffness, 200);
    EXPECT_FLOAT_EQ(springy->tint.a, 1);
    EXPECT_EQ(animator->CurrentStateName(0), "idle");
    engine.Frame(0.05);
    EXPECT_NEAR(ArmAngle(), 5, 1e-4);  // the default state animates nothing: defaults stay
}

// "*" stands for the animator's object and those below it. The arm has no Springy and is passed
// over, while the root and the hand both get the value.
TEST_F(AnimatorTest, WildcardPathAnimatesEveryObjectWithTheComponent) {
    auto stiff = Clip(R"({"duration": 1, "curves": [{"path": "*", "property": "Springy.stiffness", "keys": 40}]})");
    Layer("Base", {State("stiff", stiff)});
    Start();
    engine.Frame(0.02);
    EXPECT_FLOAT_EQ(springy->stiffness, 40);
    EXPECT_FLOAT_EQ(hand->GetComponent<Springy>()->stiffness, 40);
}

// Figures of one controller share their curve bindings only while their hierarchies bind alike:
// one with an extra animated component, bound after a plain one and before another, animates it.
TEST_F(AnimatorTest, FiguresOfAnotherShapeAnimateTheirOwnObjects) {
    auto pose = Clip(R"({"duration": 1, "curves": [
        {"path": "*", "property": "Springy.stiffness", "keys": 40},
        {"path": "arm", "property": "angle", "keys": 30}]})");
    Layer("Base", {State("pose", pose)});
    Start();
    // Same names and same tree each time, so the path "arm" resolves in every figure. Only the
    // Springy on the arm changes which objects the wildcard curve has to write to.
    auto figure = [&](bool springyArm) {
        SceneObject* top = engine.CreateObject("other");
        SceneObject* limb = engine.CreateObject("arm", top);
        SceneObject* tip = engine.CreateObject("hand", limb);
        top->AddComponent<Springy>();
        if (springyArm) limb->AddComponent<Springy>();
        tip->AddComponent<Springy>();
        // All the figures use the fixture's controller, which is what makes shared bindings
        // possible.
        top->AddComponent<Animator>()->controller = controller;
        return top;
    };
    SceneObject* wide = figure(true);
    SceneObject* plain = figure(false);
    engine.Frame(0.02);
    for (SceneObject* top : {root, wide, plain}) {
        SceneObject* limb = top->FindChild("arm");
        EXPECT_NEAR(limb->transform.LocalAngle(), 30, 1e-4) << top->name;
        EXPECT_FLOAT_EQ(top->GetComponent<Springy>()->stiffness, 40);
        EXPECT_FLOAT_EQ(limb->FindChild("hand")->GetComponent<Springy>()->stiffness, 40);
    }
    // With the bindings of a plain figure this component would be left out and keep its 200.
    EXPECT_FLOAT_EQ(wide->FindChild("arm")->GetComponent<Springy>()->stiffness, 40);
}

// One curve names a missing object, one an object without the component, one a field the component
// does not have. The good curve comes last, so it plays only if the others are skipped one by one.
TEST_F(AnimatorTest, UnbindablePropertiesAreLoggedAndSkipped) {
    auto clip = Clip(R"({"duration": 1, "curves": [
        {"path": "leg", "property": "angle", "keys": 1},
        {"path": "arm", "property": "Springy.stiffness", "keys": 1},
        {"path": "", "property": "Springy.mood", "keys": 1},
        {"path": "arm", "property": "angle", "keys": 30}]})");
    Layer("Base", {State("s", clip)});
    // Set up before the animator, so the warnings are caught whether the curves are bound at the
    // start or in the first frame.
    LogCapture log;
    Start();
    engine.Frame(0.02);
    EXPECT_TRUE(log.Contains("Animator on 'figure' can not bind 'leg' (no such object)"));
    EXPECT_TRUE(log.Contains("Animator on 'figure' can not bind 'Springy.stiffness' on 'arm'"));
    EXPECT_TRUE(log.Contains("Animator on 'figure' can not bind 'Springy.mood' on ''"));
    EXPECT_NEAR(ArmAngle(), 30, 1e-4);
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectByTheClipDistancePerLoop) {
    // 1.5 units per 0.6 s loop, with a bob on y that comes back each loop.
    auto run = Clip(R"({"duration": 0.6, "loop": true, "curves": [
        {"property": "root.x", "keys": [[0, 0], [0.6, 1.5]], "mode": "linear"},
        {"property": "root.y", "keys": [[0, 0], [0.3, 0.2], [0.6, 0]]}]})");
    // "idle" is the default, so the clip with root curves plays only because the test asks for it.
    Layer("Base", {State("idle", nullptr), State("run", run)});
    root->transform.SetLocalPosition({3, 1, 0});
    Start().Play("run");
    engine.Frame(0.02);  // off: the figure runs in place
    EXPECT_FLOAT_EQ(root->transform.localPosition().x, 3);
    animator->applyRootMotion = true;
    // 90 * 0.02 s is three loops of 0.6 s, so x gains 3 * 1.5 = 4.5. The clip is already 0.02 s
    // in, which does not matter: whole loops cover the same distance from any starting point.
    for (int i = 0; i < 90; ++i) engine.Frame(0.02);  // 1.8 s: three loops
    EXPECT_NEAR(root->transform.localPosition().x, 3 + 4.5f, 1e-3);
    EXPECT_NEAR(root->transform.localPosition().y, 1, 1e-3);
    // A figure turned around runs the other way.
    root->transform.SetLocalAngle(180);
    // One more loop, now along the object's own turned x axis: 7.5 - 1.5 = 6.
    for (int i = 0; i < 30; ++i) engine.Frame(0.02);
    EXPECT_NEAR(root->transform.localPosition().x, 3 + 3.0f, 1e-3);
}

// The factors multiply: 4 * 0.05 s of real time * 0.5 time scale * 2 speed = 0.2 s of clip, which
// the sweep turns into 20 degrees.
TEST_F(AnimatorTest, SpeedParameterAndTimeScaleStretchTheClip) {
    Layer("Base", {State("sweep", Clip(kArmSweep))});
    controller->layers[0].states[0].speedParameter = "pace";
    // The parameter starts at 1, the clip's own speed, so the doubling can only come from
    // SetFloat.
    controller->parameters.push_back({"pace", 1});
    Start();
    animator->SetFloat("pace", 2);
    engine.clock.timeScale = 0.5f;
    for (int i = 0; i < 4; ++i) engine.Frame(0.05);  // 0.1 s of game time, at double speed
    EXPECT_NEAR(ArmAngle(), 20, 1e-3);
    LogCapture log;
    animator->SetFloat("tempo", 3);
    EXPECT_TRUE(log.Contains("Animator on 'figure' has no parameter 'tempo'"));
}

TEST_F(AnimatorTest, NextStateFollowsWhenTheClipEnds) {
    Layer("Base", {State("idle", Clip(kArmAt10)), State("hit", Clip(kArmAt50))});
    controller->layers[0].states[1].next = "idle";
    controller->layers[0].states[1].nextTransition = 0.5f;  // of the 1 s hit
    Start().Play("hit");
    // Ten frames play the 1 s hit to its end. "idle" counts as the current state from the moment
    // the fade to it begins.
    for (int i = 0; i < 10; ++i) engine.Frame(0.1);
    EXPECT_EQ(animator->CurrentStateName(0), "idle");
    // The fade lasts 0.5 * 1 s, so one frame of 0.1 s makes a progress of 0.2.
    engine.Frame(0.1);
    EXPECT_NEAR(animator->TransitionProgress(0), 0.2f, 1e-4);
    // That is 0.6 s since the fade began, longer than it lasts, so nothing of the hit's 50 is
    // left.
    for (int i = 0; i < 5; ++i) engine.Frame(0.1);
    EXPECT_NEAR(ArmAngle(), 10, 1e-4);
}

// The sweep turns 10 degrees per frame. Ending at 20 shows that the clip time was held while
// disabled: 30 would mean it ran on, 10 that it began again.
TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
    Layer("Base", {State("sweep", Clip(kArmSweep))});
    Start();
    engine.Frame(0.1);
    animator->SetEnabled(false);
    engine.Frame(0.1);
    EXPECT_NEAR(ArmAngle(), 10, 1e-3);
    animator->SetEnabled(true);
    engine.Frame(0.1);
    EXPECT_NEAR(ArmAngle(), 20, 1e-3);
}

}  // namespace

namespace {

// Clip files with bad numbers are refused with their error, not played.
TEST(AnimationClipTest, BadClipsAreRefusedWithTheirError) {
    // The error is looked for as a part of the logged line, so cases inside curves, events or
    // poses give only the end of the message.
    struct Case {
        const char* json;
        const char* error;
    };
    // 1e30 fits a float and fails the range of durations, while 1e39 does not fit and is refused
    // as a number. The clip without a duration takes its length from its last key, 1e-9 s, and so
    // falls under the same range.
    const Case cases[] = {
        {R"({"duration": 1e-20, "loop": true})", "test: duration: must be 0 or between 0.001 and 100000 seconds"},
        {R"({"duration": -1})", "test: duration: must be 0 or between 0.001 and 100000 seconds"},
        {R"({"duration": 1e30})", "test: duration: must be 0 or between 0.001 and 100000 seconds"},
        {R"({"loop": true, "curves": [{"property": "angle", "keys": [[0, 0], [1e-9, 1]]}]})",
         "test: duration: must be 0 or between 0.001 and 100000 seconds"},
        {R"({"duration": 1e39})", "test: duration: number out of range"},
        {R"({"duration": "long"})", "test: duration: expected a number"},
        {R"({"loop": 1})", "test: loop: expected true or false"},
        {R"({"curves": [{"property": "angle", "keys": [[0, 1e39]]}]})", "number out of range"},
        {R"({"curves": [{"property": 5, "keys": 1}]})", "expected a string"},
        {R"({"curves": [{"property": "angle", "keys": "x"}]})", "expected a number, an array of keys"},
        {R"({"events": [{"time": "soon", "function": "LeftStep"}]})", "expected a number"},
        {R"({"poses": [{"time": 0, "angles": {"arm": "up"}}]})", "expected a number"},
    };
    for (const Case& c : cases) {
        // A capture of its own for each case, so the first line belongs to this clip.
        LogCapture log;
        EXPECT_EQ(AnimationClip::FromJson(Json::parse(c.json), "test"), nullptr) << c.json;
        // Stops here if nothing was logged, because the next line reads the first entry.
        ASSERT_FALSE(log.Lines().empty()) << c.json;
        EXPECT_NE(log.Lines()[0].text.find(c.error), std::string::npos) << log.Lines()[0].text;
    }
}

// Each key is time, value, in tangent and out tangent. With flat tangents the curve never swings
// past its keys, so every result has to lie between the lowest value, 2, and the highest, 6.
TEST(AnimationCurveTest, EvaluateIsSafeForAnyTime) {
    AnimationCurve clamped({{0, 2, 0, 0}, {1, 6, 0, 0}, {2, 4, 0, 0}});
    AnimationCurve looped = clamped;
    looped.wrap = CurveWrap::loop;
    const float inf = std::numeric_limits<float>::infinity();
    const float times[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f, -1e30f, 3.4e38f};
    for (const AnimationCurve* curve : {&clamped, &looped}) {
        for (float time : times) {
            const float value = curve->Evaluate(time);
            // Both comparisons are false for NaN, so a NaN result fails here too.
            EXPECT_TRUE(value >= 2 && value <= 6) << time << " gives " << value;
        }
    }
}

}  // namespace

// A loop of the shortest length allowed, stepped by a huge frame, still ends the frame.
TEST_F(AnimatorTest, ShortestLoopUnderAHugeStepEndsTheFrame) {
    auto tick = Clip(R"({"duration": 0.001, "loop": true,
                         "curves": [{"path": "arm", "property": "angle", "keys": [[0, 0], [0.001, 10]]}],
                         "events": [{"time": 0, "function": "LeftStep"}]})");
    Layer("Base", {State("tick", tick)});
    Start();
    engine.Frame(0.01);
    // The next frames ask for about 2e28 s of clip time. Walking through that loop by loop would
    // never end.
    animator->speed = 1e30f;
    engine.Frame(0.02);
    // The second huge step starts from the clip time that the first one left behind, so that time
    // has to be usable as well.
    engine.Frame(0.02);
    EXPECT_GT(springy->leftSteps, 1);
    EXPECT_LT(springy->leftSteps, 200) << "events are capped per step";
    EXPECT_TRUE(std::isfinite(ArmAngle()));
}
