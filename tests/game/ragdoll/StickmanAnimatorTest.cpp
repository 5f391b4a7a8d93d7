// The stick figure's wrapper: colours at start, the hide/show colour cache, stunts with the idle
// stiffness, unknown stunts, bone look-ups and the level reset.
#include <gtest/gtest.h>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioSource.h"
#include "game/camera_sound/SoundManager.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ragdoll/RegisterRagdoll.h"
#include "game/ragdoll/StickmanAnimator.h"

using namespace engine;

namespace {

// Builds a small figure in code, with three bones that each have a "graphics" child for the
// sprite, and runs it on an engine with an AnimatorSystem. The tests act on the StickmanAnimator
// or the Animator, let time pass with engine.Frame, and read back sprite colours, state names,
// bone angles, spring forces and played sounds. The bones, their colours and the stickman's limbs
// share one index, so they must be filled in the same order. State names change at the call
// itself, while posed values such as an angle or a spring force need one more frame.
std::shared_ptr<AnimationClip> Clip(const char* json) { return AnimationClip::FromJson(Json::parse(json), "test"); }

// Without a clip the state has nothing to pose and no events, which suits the resting states
// "idle" and "none".
AnimatorState State(std::string name, const char* clip = nullptr) {
    AnimatorState state;
    state.name = std::move(name);
    if (clip) state.clip = Clip(clip);
    return state;
}

// The path starts below the figure, so it must match the hierarchy SetUp builds: spine0 under the
// figure, arm under spine0.
const char* kRaiseArm = R"({"duration": 1, "curves": [{"path": "spine0/arm", "property": "angle", "keys": 90}]})";
// Left foot down at 0, right at 0.3, in a 0.6 s loop.
const char* kRun = R"({"duration": 0.6, "loop": true, "events": [{"time": 0, "function": "LeftLegTouchesGround"},
                                                                 {"time": 0.3, "function": "RightLegTouchesGround"}]})";
// The two stiffness clips differ only in value, so a limb's springForce of 500 or 50 tells which
// state drives the third layer.
const char* kStiff = R"({"duration": 1, "curves": [{"path": "*", "property": "SARTargetLimb.springForce", "keys": 500}]})";
const char* kLoose = R"({"duration": 1, "curves": [{"path": "*", "property": "SARTargetLimb.springForce", "keys": 50}]})";

// A three-bone figure with the layers the game plays on: base, stunts, stiffness.
class StickmanAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        Preferences::OpenInMemory();
        // A fixed seed makes the random draws repeat from run to run.
        Random::Seed(7);
        RegisterAudioComponents();
        RegisterRenderComponents();
        RegisterAnimComponents();
        RegisterRagdollComponents();
        engine.AddSystem(std::make_unique<AnimatorSystem>());
        auto controller = std::make_shared<AnimatorController>();
        // The position in this list is the layer number the tests use: 0 base, 1 stunts, 2
        // stiffness. "star" and "stretch" share one clip, so only the state name tells them apart.
        controller->layers = {
            {"Base", 1, "idle", {State("idle"), State("run3", kRun)}},
            {"Stunts", 1, "none", {State("none"), State("star", kRaiseArm), State("stretch", kRaiseArm)}},
            {"Stiffness", 1, "idle_hjs", {State("idle_hjs", kStiff), State("air_2_hjs", kLoose)}},
        };
        figure = engine.CreateObject("figure");
        // A start away from the origin lets the reset test tell a return to the start from a
        // return to zero.
        figure->transform.SetLocalPosition({2, 1, 0});
        // The order of creation fixes the indexes used below: 0 spine, 1 arm, 2 head.
        SceneObject* spine = Bone("spine0", figure, Color::FromBytes(20, 20, 20));
        Bone("arm", spine, Color::FromBytes(60, 60, 60));
        Bone("head", spine, Color::FromBytes(240, 180, 60));
        animator = figure->AddComponent<Animator>();
        animator->controller = controller;
        stickman = figure->AddComponent<StickmanAnimator>();
        stickman->anim = animator;
        for (SceneObject* bone : bones) stickman->limbs.push_back(bone->GetComponent<SARTargetLimb>());
        // The colours must be handed over before the first frame, which is when the tests expect
        // to find them on the sprites.
        stickman->stickmanLimbsColors = colors;
    }
    SceneObject* Bone(const char* name, SceneObject* parent, Color color) {
        SceneObject* bone = engine.CreateObject(name, parent);
        SceneObject* graphics = engine.CreateObject("graphics", bone);
        // White differs from all three start colours, so a sprite that was never coloured shows up
        // in the comparison.
        graphics->AddComponent<SpriteRenderer>()->color = Color{1, 1, 1, 1};  // the template's colour
        auto* limb = bone->AddComponent<SARTargetLimb>();
        limb->name = name;
        limb->limbGraphics = graphics;
        // Both lists grow together here, which keeps colour i with bone i.
        bones.push_back(bone);
        colors.push_back(color);
        return bone;
    }
    Color SpriteColor(std::size_t bone) const {
        return bones[bone]->FindChild("graphics")->GetComponent<SpriteRenderer>()->color;
    }
    std::vector<Color> SpriteColors() const {
        std::vector<Color> result;
        for (std::size_t i = 0; i < bones.size(); ++i) result.push_back(SpriteColor(i));
        return result;
    }

    // Objects are created through the engine and the raw pointers below only refer to them. Each
    // test gets a fresh fixture, so the lists start empty.
    Engine engine;
    SceneObject* figure = nullptr;
    std::vector<SceneObject*> bones;
    std::vector<Color> colors;
    Animator* animator = nullptr;
    StickmanAnimator* stickman = nullptr;
};

TEST_F(StickmanAnimatorTest, HidingCachesTheStartColoursAndShowingRestoresThem) {
    engine.Frame(0.02);
    EXPECT_EQ(SpriteColors(), colors);  // applied before the first frame
    stickman->BecameVisible(false);
    for (const Color& c : SpriteColors()) EXPECT_EQ(c, (Color{0, 0, 0, 0}));
    // Whatever happens to the sprites while hidden, showing brings back the cached colours.
    bones[1]->FindChild("graphics")->GetComponent<SpriteRenderer>()->color = {1, 0, 0, 1};
    stickman->BecameVisible(true);
    EXPECT_EQ(SpriteColors(), colors);
    // The cache is kept: a later hide and reset restore exactly the start colours.
    stickman->BecameVisible(false);
    stickman->LevelReset();
    EXPECT_EQ(SpriteColors(), colors);
    // The red painted on the arm while hidden never reached the cache.
    EXPECT_EQ(stickman->beforeBecameInvisibleColors, colors);
}

TEST_F(StickmanAnimatorTest, CacheIsFilledAtTheFirstCallWhateverItIs) {
    engine.Frame(0.02);
    bones[2]->FindChild("graphics")->GetComponent<SpriteRenderer>()->color = {0, 1, 0, 1};
    // Showing fills an empty cache just as hiding does, so the head's green replaces its start
    // colour from here on.
    stickman->BecameVisible(true);  // fills the cache with the current colours
    stickman->BecameVisible(false);
    stickman->BecameVisible(true);
    EXPECT_EQ(SpriteColor(2), (Color{0, 1, 0, 1}));
    EXPECT_EQ(SpriteColor(0), colors[0]);
}

TEST_F(StickmanAnimatorTest, EveryStuntReturnsTheStiffnessLayerToIdle) {
    engine.Frame(0.02);
    auto* arm = bones[1]->GetComponent<SARTargetLimb>();
    EXPECT_EQ(arm->springForce, 500);
    // The second pass starts with "star" still current on the stunt layer, so it also covers
    // repeating the same stunt.
    for (int jump = 0; jump < 2; ++jump) {
        animator->CrossFade("air_2_hjs", 0.5f, 2, 0.1f);
        // 40 frames of 0.02 s make 0.8 s, enough for the fade to arrive at the loose value of 50.
        for (int i = 0; i < 40; ++i) engine.Frame(0.02);
        EXPECT_EQ(arm->springForce, 50);
        stickman->PlayAnimationUsingHJS(Stunt::star);
        EXPECT_EQ(animator->CurrentStateName(1), "star");
        EXPECT_EQ(animator->CurrentStateName(2), "idle_hjs");
        // The states have already switched, but the limb gets its force and angle only when the
        // animator runs.
        engine.Frame(0.02);
        EXPECT_EQ(arm->springForce, 500) << "jump " << jump;
        EXPECT_NEAR(bones[1]->transform.LocalAngle(), 90, 1e-3);
    }
    stickman->OnJumpAnimation();
    EXPECT_EQ(animator->CurrentStateName(1), "stretch");
}

TEST_F(StickmanAnimatorTest, StuntsByNameAreExactAndUnknownOnesChangeNothing) {
    engine.Frame(0.02);
    stickman->PlayAnimationUsingHJS(std::string("star"));
    EXPECT_EQ(animator->CurrentStateName(1), "star");
    LogCapture log;
    // This differs from a known stunt only in its capital letter, so it proves the match is
    // case-sensitive.
    stickman->PlayAnimationUsingHJS(std::string("Star"));
    stickman->PlayAnimationUsingHJS(std::string("moonwalk"));
    EXPECT_TRUE(log.Contains("No stunt named 'Star'"));
    EXPECT_TRUE(log.Contains("No stunt named 'moonwalk'"));
    EXPECT_EQ(animator->CurrentStateName(1), "star");
}

TEST_F(StickmanAnimatorTest, BonesByNameAndAttachmentPointsInBoneOrder) {
    EXPECT_EQ(stickman->GetLimb("arm"), bones[1]->GetComponent<SARTargetLimb>());
    EXPECT_EQ(stickman->GetLimb("tail"), nullptr);
    std::vector<Transform*> points = stickman->GetLimbs();
    ASSERT_EQ(points.size(), 3u);
    // The points are the transforms of the graphics children, in the order of the limbs.
    EXPECT_EQ(points[2], &bones[2]->FindChild("graphics")->transform);
    EXPECT_EQ(stickman->GetLimbID(points[1]), 1);
    EXPECT_EQ(stickman->GetLimbID(&bones[1]->transform), -1);  // the bone itself is not a point
}

TEST_F(StickmanAnimatorTest, LevelResetReturnsToTheStartIdleAndVisible) {
    engine.Frame(0.02);
    animator->Play("run3");
    stickman->PlayAnimationUsingHJS(Stunt::star);
    // This frame lets the stunt raise the arm to 90 degrees, so the later check for 0 proves the
    // pose was undone.
    engine.Frame(0.02);
    figure->transform.SetLocalPosition({40, 1, -1000});
    stickman->BecameVisible(false);
    stickman->LevelReset();
    // No frame runs after the reset: position, states, pose and colours must all be back when the
    // call returns.
    EXPECT_EQ(figure->transform.Position(), glm::vec3(2, 1, 0));
    EXPECT_EQ(animator->CurrentStateName(0), "idle");
    EXPECT_EQ(animator->CurrentStateName(1), "none");  // the stunt is gone with the rebind
    EXPECT_NEAR(bones[1]->transform.LocalAngle(), 0, 1e-4);
    EXPECT_EQ(SpriteColors(), colors);
}

TEST_F(StickmanAnimatorTest, EachFootStepOfTheRunPlaysASoftThud) {
    for (float effects : {1.0f, 0.5f, 0.0f}) {
        Preferences::SetFloat("effectsVolume", effects);
        engine.Frame(0.02);
        // The counter keeps growing over the three passes, so each pass counts from its own start
        // value.
        uint64_t before = SoundManager::SoundsPlayed();
        animator->Play("run3");
        // Stopping at 0.5 s stays short of 0.6 s, where the loop would put the left foot down
        // again.
        for (int i = 0; i < 25; ++i) engine.Frame(0.02);  // 0.5 s: both feet once
        ASSERT_EQ(SoundManager::SoundsPlayed() - before, 2u) << effects;
        auto steps = SoundManager::RecentSounds(2);
        for (auto* step : steps) {
            // At half effects volume this is 0.02 * 0.5 = 0.01.
            EXPECT_FLOAT_EQ(step->Volume(), 0.02f * effects);  // silent at 0, still played
            EXPECT_GE(step->pitch, 0.8f);
            EXPECT_LE(step->pitch, 1.0f);
            ASSERT_TRUE(step->clip) << "Sounds/impacts/impact_1";
        }
        // Idle has no events, so the frame that opens the next pass adds no step.
        animator->Play("idle");
    }
}

TEST_F(StickmanAnimatorTest, TheHiddenFigureRunsOnWithoutFootSteps) {
    stickman->BecameVisible(false);  // from the launch on the ragdoll is seen instead
    animator->Play("run3");
    for (int i = 0; i < 25; ++i) engine.Frame(0.02);
    EXPECT_EQ(SoundManager::SoundsPlayed(), 0u);
    stickman->BecameVisible(true);
    // The run kept its time while hidden: these frames take it from 0.5 s to 1.0 s, past the left
    // foot at 0.6 s and the right foot at 0.9 s.
    for (int i = 0; i < 25; ++i) engine.Frame(0.02);
    EXPECT_EQ(SoundManager::SoundsPlayed(), 2u) << "shown again at a reset";
}

}  // namespace
