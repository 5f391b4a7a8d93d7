// The level camera: follow law, temporary shots, default shots at run start, parallax.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/InputSystem.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/SpriteRenderer.h"
#include "game/camera_sound/CameraFollow.h"
#include "game/camera_sound/CameraTarget.h"
#include "game/camera_sound/ParalaxBackgroundCamera.h"
#include "game/camera_sound/RegisterCamera.h"
#include "game/core/GameEvents.h"

using namespace engine;

namespace {

// Runs a CameraFollow through engine frames of 1/60 s and checks the camera's position, its zoom
// and its parallax items. The helpers build a camera, targets and shots, then step the engine
// while counting the elapsed time, so the times in the case tables count from the start of a test.
// Shots have to bring the zoom back to exactly this size, which is why the tests compare it
// without tolerance.
constexpr float startSize = 6;

class CameraFollowTest : public ::testing::Test {
protected:
    CameraFollowTest() {
        Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        RegisterRenderComponents();
        RegisterCameraComponents();
        // The event table is global. It is emptied before a test and again in the destructor,
        // whose body runs while the engine and its cameras still exist, so no handler outlives its
        // camera.
        GameEvents::UnregisterAllEvents();
        // A fixed seed makes random draws repeat from run to run.
        Random::Seed(7);
    }
    ~CameraFollowTest() override { GameEvents::UnregisterAllEvents(); }

    CameraFollow* MakeCamera(glm::vec3 at = {0, 0, -10}) {
        SceneObject* o = engine.CreateObject("Main Camera");
        o->transform.SetLocalPosition(at);
        // Set before CameraFollow is added, so the component finds the start size in place when it
        // is created.
        o->AddComponent<Camera>()->orthographicSize = startSize;
        auto* follow = o->AddComponent<CameraFollow>();
        follow->followOffset = {3, 1, 0};
        follow->tempFollowCurve = AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});  // ease in and out
        return follow;
    }
    SceneObject* Object(glm::vec3 at, const char* name = "target") {
        SceneObject* o = engine.CreateObject(name);
        o->transform.SetLocalPosition(at);
        return o;
    }
    static TempFollowSettings Shot(SceneObject* target, float size, float in, float hold, float out,
                                   glm::vec3 offset = {0, 0, 0}) {
        TempFollowSettings s;
        s.target = target;
        s.targetCamSize = size;
        s.offset = offset;
        s.inTransitionTime = in;
        s.followTime = hold;
        s.outTransitionTime = out;
        return s;
    }
    // Frames until `seconds` of game time have passed since the test began.
    void RunUntil(double seconds) {
        while (elapsed < seconds - 1e-9) Step();
    }
    // The only place where elapsed grows, which keeps it in step with the engine's time. RunUntil
    // allows 1e-9 of slack, because sixty added frames may fall a rounding error short of 1 s and
    // would cost an extra frame.
    void Step() {
        engine.Frame(frame);
        elapsed += frame;
    }
    static float Size() { return Camera::Main()->orthographicSize; }
    static glm::vec2 XY(const CameraFollow* c) { return glm::vec2(c->transform().Position()); }

    static constexpr double frame = 1.0 / 60;
    double elapsed = 0;
    Engine engine;
};

// ---- follow ----------------------------------------------------------------------------------

TEST_F(CameraFollowTest, FollowBlendsTowardsTargetPlusOffsetAndKeepsItsDepth) {
    CameraFollow* camera = MakeCamera();
    Step();
    EXPECT_EQ(camera->transform().Position(), glm::vec3(0, 0, -10)) << "no target: the camera stays";

    camera->target(Object({5, 2, 0}));
    Step();
    // The goal is the target (5, 2) plus the offset (3, 1), so (8, 3). From the origin the first
    // frame covers the fraction k of it.
    float k = static_cast<float>(frame) * camera->followSpeed;
    EXPECT_NEAR(XY(camera).x, 8 * k, 1e-5f) << "one frame moves by frame time x followSpeed of the way";
    EXPECT_NEAR(XY(camera).y, 3 * k, 1e-5f);

    // Each frame covers a fraction of what is left, so the camera closes in on the goal gradually
    // and is compared with a tolerance.
    RunUntil(3);
    EXPECT_NEAR(XY(camera).x, 8, 1e-3f);
    EXPECT_NEAR(XY(camera).y, 3, 1e-3f);
    EXPECT_EQ(camera->transform().Position().z, -10) << "a zero z offset keeps the depth";
    EXPECT_EQ(camera->targetPosition, glm::vec3(8, 3, -10));
}

// ---- temporary shots -------------------------------------------------------------------------

TEST_F(CameraFollowTest, ASecondShotIsDroppedAndTheSizeEndsAtTheStartSizeExactly) {
    CameraFollow* camera = MakeCamera();
    // A glide that stops at 0.7 of the way would leave the zoom short of its goal. The exact
    // comparison below therefore shows that the end of a shot sets the start size itself and does
    // not rely on the curve.
    camera->tempFollowCurve = AnimationCurve({{0, 0}, {1, 0.7f}});  // never reaches 1
    camera->tempFollowCurve.SetKeyMode(0, KeyMode::linear);
    camera->tempFollowCurve.SetKeyMode(1, KeyMode::linear);
    SceneObject* right = Object({20, 0, 0});
    camera->TempFollow(Shot(right, 3, 0.25f, 0.25f, 0.5f));
    EXPECT_FALSE(camera->TempRoutineStoped());
    RunUntil(0.1);
    // Asked for at 0.1 s, while the first shot still glides in. Its size of 12 and its target at x
    // = -20 lie on the opposite sides from the first shot's, so any influence would show in
    // largest or leftmost.
    camera->TempFollow(Shot(Object({-20, 0, 0}), 12, 0.2f, 0.2f, 0.2f));

    // Extremes are kept for every frame, since a swing away and back could not be seen from the
    // final state.
    float smallest = startSize, largest = startSize, leftmost = 0;
    while (!camera->TempRoutineStoped()) {
        Step();
        smallest = std::min(smallest, Size());
        largest = std::max(largest, Size());
        leftmost = std::min(leftmost, XY(camera).x);
    }
    // 0.25 + 0.25 + 0.5 = 1 s; the tolerance of 0.1 s is six frames.
    EXPECT_NEAR(elapsed, 1.0, 0.1) << "in + hold + out, a frame or so more each";
    EXPECT_LT(smallest, startSize - 1) << "the first shot zoomed in";
    EXPECT_EQ(Size(), startSize) << "exactly, although the curve ends at 0.7";
    EXPECT_TRUE(camera->temporaryFollowRoutine.Empty());

    RunUntil(3);
    EXPECT_EQ(largest, startSize) << "the dropped shot never zoomed out";
    EXPECT_GE(leftmost, 0) << "nor moved the camera to its target";
    EXPECT_EQ(Size(), startSize);
}

// in 0..0.5 s, hold 0.5..2 s, out 2..2.5 s
struct RetargetCase {
    const char* phase;
    // Both in seconds from the start of the test. The check comes late enough for the camera to
    // turn round, but before the shot ends at 2.5 s.
    double retargetAt, checkAt;
    bool shotGoal;  // the new target plus the shot's offset, else plus the follow offset
    friend void PrintTo(const RetargetCase& c, std::ostream* out) {
        *out << c.phase << ": retarget at " << c.retargetAt << " s, check at " << c.checkAt << " s";
    }
};

class RetargetTest : public CameraFollowTest, public ::testing::WithParamInterface<RetargetCase> {};

TEST_P(RetargetTest, RetargetingDuringAShotRedirectsIt) {
    const RetargetCase& c = GetParam();
    CameraFollow* camera = MakeCamera();
    SceneObject* before = Object({10, 0, 0});
    SceneObject* after = Object({-10, 5, 0});
    camera->target(before);
    camera->TempFollow(Shot(before, 3, 0.5f, 1.5f, 0.5f, {0, 1, 0}));
    // During the glide in and the hold the goal is (-10, 6), with the shot's own offset. During
    // the glide out the camera already heads for the plain follow position, (-7, 6).
    glm::vec2 goal = glm::vec2(-10, 5) + (c.shotGoal ? glm::vec2(0, 1) : glm::vec2(3, 1));

    RunUntil(c.retargetAt);
    camera->target(after);
    // Taken before another frame runs, as the yardstick for the progress. In the hold the camera
    // is near (10, 1), about 20.6 from the goal, and has to come within about 2.1.
    float distanceThen = glm::distance(XY(camera), goal);
    RunUntil(c.checkAt);
    // Were the shot over, the distance would measure the plain follow and say nothing about the
    // redirection.
    ASSERT_FALSE(camera->TempRoutineStoped());
    EXPECT_LT(glm::distance(XY(camera), goal), 0.1f * distanceThen);

    RunUntil(5);
    EXPECT_EQ(Size(), startSize);
    EXPECT_NEAR(glm::distance(XY(camera), glm::vec2(-7, 6)), 0, 1e-2f) << "the plain follow goes on there";
}

// The phase becomes part of the test's name, so it must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Phases, RetargetTest,
                         ::testing::Values(RetargetCase{"in", 0.2, 0.55, true}, RetargetCase{"hold", 0.55, 1.9, true},
                                           RetargetCase{"out", 2.05, 2.45, false}),
                         [](const auto& info) { return std::string(info.param.phase); });

// in 0..0.5 s, hold 0.5..1 s, out 1..1.5 s
struct LostTargetCase {
    const char* name;
    double destroyAt;
    bool shotTarget;  // else the camera's own target
    friend void PrintTo(const LostTargetCase& c, std::ostream* out) { *out << c.name << " at " << c.destroyAt << " s"; }
};

class LostTargetTest : public CameraFollowTest, public ::testing::WithParamInterface<LostTargetCase> {};

TEST_P(LostTargetTest, AShotWhoseTargetIsDestroyedEndsCleanly) {
    const LostTargetCase& c = GetParam();
    CameraFollow* camera = MakeCamera();
    SceneObject* followed = Object({0, 0, 0});
    SceneObject* looked = Object({10, 0, 0});
    camera->target(followed);
    camera->TempFollow(Shot(looked, 3, 0.5f, 0.5f, 0.5f));

    RunUntil(c.destroyAt);
    // The shot has already begun, and the test does nothing further to stop it or to give it
    // another target.
    Destroy(c.shotTarget ? looked : followed);
    float previous = Size(), steepest = 0;
    // The limit of 120 frames, 2 s, turns a shot that never ends into a failed expectation instead
    // of an endless loop.
    for (int i = 0; i < 120 && !camera->TempRoutineStoped(); ++i) {
        Step();
        // The sizes 3 and 6 are 3 apart, so a jump back from the hold would show as a step of 3. A
        // glide of 0.5 s spreads it over 30 frames, about 0.1 each.
        steepest = std::max(steepest, std::abs(Size() - previous));
        previous = Size();
    }
    EXPECT_TRUE(camera->TempRoutineStoped());
    EXPECT_TRUE(camera->temporaryFollowRoutine.Empty());
    EXPECT_EQ(Size(), startSize);
    EXPECT_LT(steepest, 0.5f) << "the zoom glides back, it does not jump";

    camera->TempFollow(Shot(Object({0, 0, 0}), 4, 0.2f, 0.2f, 0.2f));
    EXPECT_FALSE(camera->TempRoutineStoped()) << "the next shot is not refused";
}

INSTANTIATE_TEST_SUITE_P(Phases, LostTargetTest,
                         ::testing::Values(LostTargetCase{"ShotTargetInTheGlideIn", 0.2, true},
                                           LostTargetCase{"ShotTargetInTheHold", 0.7, true},
                                           LostTargetCase{"CameraTargetInTheGlideBack", 1.2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFollowTest, DefaultShotsPlayOnceEachInOrderAlthoughTheRunStartComesTwice) {
    CameraFollow* camera = MakeCamera();
    // The fixture emptied the event table before the camera was made, so this action was
    // registered by the camera itself.
    ASSERT_TRUE(GameEvents::GameActionExists(GameEventUID::cameraOnStartRunning));
    SceneObject* first = Object({0, 0, 0});
    SceneObject* second = Object({4, 0, 0});
    camera->target(first);
    // A shot without a target looks at the camera's own target. The sizes 3, 4 and 5 tell the
    // shots apart and show their order.
    camera->defaultTempFollows = {Shot(nullptr, 3, 0.2f, 0.2f, 0.2f), Shot(nullptr, 4, 0.1f, 0.1f, 0.1f),
                                  Shot(nullptr, 5, 0.2f, 0.3f, 0.2f)};
    camera->defaultTempFollows[1].delayBeforeFollow = 0.1f;

    GameEvents::TriggerEvent(GameEvent::startRunning);
    // Repeated before any frame has run. If it queued the list again, more than three shots would
    // be recorded.
    GameEvents::TriggerEvent(GameEvent::startRunning);

    struct Played {
        float size;
        bool onCameraTarget;
    };
    std::vector<Played> played;
    // The routine's id marks a new shot. The stopped flag alone would not do, because one shot may
    // follow another with no idle frame between them.
    uint64_t lastShot = 0;
    auto record = [&] {
        if (camera->TempRoutineStoped() || camera->temporaryFollowRoutine.Id() == lastShot) return;
        lastShot = camera->temporaryFollowRoutine.Id();
        // Compared at the moment a shot is first seen, since the camera's target changes later in
        // the test.
        played.push_back({camera->currentRunningSettings.targetCamSize,
                          camera->currentRunningSettings.target == camera->target()});
    };
    record();
    RunUntil(0.3);
    // The first shot lasts 0.6 s, so this falls within it and the other two start afterwards. With
    // the 0.1 s delay all three take about 1.7 s, well inside the 4 s loop.
    camera->target(second);  // the following shots take the new target
    while (elapsed < 4) {
        Step();
        record();
    }
    ASSERT_EQ(played.size(), 3u);
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].size, 3.0f + static_cast<float>(i));
        EXPECT_TRUE(played[i].onCameraTarget) << "shot " << i;
    }
    EXPECT_EQ(camera->currentRunningSettings.target.get(), second);
    EXPECT_EQ(Size(), startSize);
}

TEST_F(CameraFollowTest, ThePresetShotGoesFirst) {
    CameraFollow* camera = MakeCamera();
    camera->defaultTempFollows = {Shot(nullptr, 4, 1, 1, 1)};
    camera->AddDefaultTempCameraFollow();
    ASSERT_EQ(camera->defaultTempFollows.size(), 2u);
    // The reference is taken only after the insertion, which may move the vector's elements.
    const TempFollowSettings& preset = camera->defaultTempFollows[0];
    EXPECT_FALSE(preset.target);
    EXPECT_EQ(preset.delayBeforeFollow, 0);
    EXPECT_EQ(preset.targetCamSize, 10);
    EXPECT_EQ(preset.offset, glm::vec3(5.73f, 0, 0));
    EXPECT_EQ(preset.inTransitionTime, 1.5f);
    EXPECT_EQ(preset.followTime, 2);
    EXPECT_EQ(preset.outTransitionTime, 1);
    EXPECT_EQ(camera->defaultTempFollows[1].targetCamSize, 4);
}

// ---- parallax --------------------------------------------------------------------------------

TEST_F(CameraFollowTest, GenerationTintsAndScalesEachLayerByItsPosition) {
    CameraFollow* camera = MakeCamera();
    SceneObject* holder = Object({0, 0, 0}, "holder");
    camera->paralaxItemTemplate = {"Level/ParalaxItem"};
    camera->paralaxItemsHolder = holder;
    camera->paralaxLayers.resize(3);
    // The layers get 2, 3 and 4 items, so a count mixed up between layers is noticed.
    for (int i = 0; i < 3; ++i) camera->paralaxLayers[i].itemsCount = 2 + i;
    camera->paralaxItemsSizeCurve = AnimationCurve({{0, 0.5f}, {1, 1.5f}});
    // With linear keys the curve is exactly 0.5 + at, which the scale check relies on: 0.5, 0.833
    // and 1.167 for the three layers.
    camera->paralaxItemsSizeCurve.SetKeyMode(0, KeyMode::linear);
    camera->paralaxItemsSizeCurve.SetKeyMode(1, KeyMode::linear);
    camera->paralaxItemsGradient.colorKeys = {{0, Color{0, 0, 0, 1}}, {1, Color{1, 1, 1, 1}}};
    // The limits count in both directions from the offset (5, -2), so items fall within x -5..15
    // and y -6..2.
    camera->minMaxLocalXYPosition = {10, 4};
    camera->offset = {5, -2};
    camera->GenerateParalax();

    // The authored scale is read from a fresh instance, because generation multiplies it by the
    // curve instead of replacing it.
    float templateScale = SceneBuilder::Instantiate({"Level/ParalaxItem"})->transform.localScale().x;
    for (int i = 0; i < 3; ++i) {
        const ParalaxLayer& layer = camera->paralaxLayers[i];
        float at = static_cast<float>(i) / 3;  // the last layer at 2/3, never 1
        EXPECT_EQ(layer.layer, i);
        ASSERT_EQ(layer.items.size(), static_cast<size_t>(2 + i));
        for (auto& item : layer.items) {
            EXPECT_EQ(item->Parent(), holder);
            glm::vec3 p = item->transform.localPosition();
            EXPECT_TRUE(p.x >= -5 && p.x <= 15 && p.y >= -6 && p.y <= 2) << p.x << ", " << p.y;
            EXPECT_EQ(p.z, 100);
            EXPECT_NEAR(item->transform.localScale().x, templateScale * (0.5f + at), 1e-5f);
            // The gradient runs from black to white, so red equals the layer's position.
            EXPECT_NEAR(item->GetComponent<SpriteRenderer>()->color.r, at, 1e-5f);
        }
    }
}

TEST_F(CameraFollowTest, LayersMoveAgainstTheCameraByTheirMotion) {
    CameraFollow* camera = MakeCamera({3, -1, -10});
    const float motions[] = {0, 1, 0.5f};
    for (float motion : motions) {
        ParalaxLayer layer;
        layer.motion = motion;
        layer.items.emplace_back(Object({1, 2, 100}, "item"));
        camera->paralaxLayers.push_back(layer);
    }
    auto at = [&](size_t i) { return camera->paralaxLayers[i].items[0]->transform.localPosition(); };

    // The camera's place at (3, -1) therefore counts as its first move, and items go the other way
    // by their motion. At motion 0.5 the item goes from (1, 2) to (-0.5, 2.5).
    Step();  // the first frame measures from the origin
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(at(i), glm::vec3(1 - 3 * motions[i], 2 + 1 * motions[i], 100)) << "motion " << motions[i];

    // Without a target nothing else moves the camera. The steps are binary fractions, so the
    // results are exact and can be compared for equality.
    camera->transform().SetLocalPosition(camera->transform().localPosition() + glm::vec3(0.5f, 0.25f, 0));
    glm::vec3 before[] = {at(0), at(1), at(2)};
    Step();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(at(i), before[i] + glm::vec3(-0.5f, -0.25f, 0) * motions[i]) << "motion " << motions[i];
    EXPECT_EQ(at(0), glm::vec3(1, 2, 100)) << "motion 0 never moves";
}

TEST_F(CameraFollowTest, ItemsLeavingTheFieldComeBackOnTheOtherSide) {
    struct Case {
        glm::vec2 start, cameraMove, expected;
    };
    // At motion 1 an item moves as far as the camera, in the opposite direction. From 39.5 it
    // reaches 40.5, leaves the field and reappears at -39.9, just inside the far edge. In the last
    // case it only reaches 39.9 and stays.
    const Case cases[] = {
        {{39.5f, 0}, {-1, 0}, {-39.9f, 0}},
        {{-39.5f, 0}, {1, 0}, {39.9f, 0}},
        {{0, 29.5f}, {0, -1}, {0, -29.9f}},
        {{0, -29.5f}, {0, 1}, {0, 29.9f}},
        {{39.5f, 0}, {-0.4f, 0}, {39.9f, 0}},  // inside the field: no wrap
    };
    CameraFollow* camera = MakeCamera();
    camera->paralaxLayers.push_back({.motion = 1, .items = {Object({0, 0, 100}, "item")}});
    SceneObject* item = camera->paralaxLayers[0].items[0].get();
    for (const Case& c : cases) {
        item->transform.SetLocalPosition({c.start, 100});
        // The camera is not put back between cases, so each move is added to where it stands; only
        // the item starts afresh.
        camera->transform().SetLocalPosition(camera->transform().localPosition() + glm::vec3(c.cameraMove, 0));
        Step();
        glm::vec3 p = item->transform.localPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.start.x << ", " << c.start.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.start.x << ", " << c.start.y;
        EXPECT_EQ(p.z, 100);
    }
}

// ---- companions ------------------------------------------------------------------------------

TEST_F(CameraFollowTest, BackgroundRectFollowsTheZoomAndTheDebugTargetTheAxes) {
    SceneObject* background = Object({0, 0, 0}, "background");
    auto* cam = background->AddComponent<Camera>();
    cam->orthographicSize = 5;
    SceneObject* holder = Object({0, 0, 0}, "rect");
    holder->SetActive(false);  // authored fields in place before creation, as a scene does
    auto* rect = holder->AddComponent<ParalaxBackgroundCamera>();
    rect->cam = cam;
    rect->startCameraRealRect = {16, 10};
    holder->SetActive(true);
    // Changed only after activation, so that size 5 is the one belonging to the 16x10 start
    // rectangle. Twice the size then gives 32x20.
    cam->orthographicSize = 10;
    EXPECT_EQ(rect->cameraRealRect(), glm::vec2(32, 20));

    auto* input = engine.AddSystem(std::make_unique<InputSystem>());
    auto* debugTarget = Object({0, 0, 0}, "debug")->AddComponent<CameraTarget>();
    // Both keys stay down for the whole second. Each axis moves the full 15 units on its own, so a
    // diagonal is not slowed to the speed of a single axis.
    input->State().KeyDown(Key::Right);
    input->State().KeyDown(Key::Up);
    RunUntil(1);
    EXPECT_NEAR(debugTarget->transform().localPosition().x, 15, 1e-3f);
    EXPECT_NEAR(debugTarget->transform().localPosition().y, 15, 1e-3f);
}

}  // namespace
