// The animated stick figure as content: its skeleton, its controller's states on the layers the
// game plays them on, the run's root motion and foot steps, the stiffness states and the icons.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/RegisterRender.h"
#include "game/ragdoll/RegisterRagdoll.h"
#include "game/ragdoll/SARTargetLimb.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/Stunt.h"

using namespace engine;

namespace {

// Checks the figure's shipped assets against the names and layers that the game code relies on.
// Most tests load the animator controller alone and look up states, curves and events in it
// without running an engine. The template test goes further: it builds the figure, plays states on
// it and runs frames to see the curves arrive at bones and springs. The icon test compares the
// generated sprite sheet with the same stunt list that the state test walks through.
std::shared_ptr<AnimatorController> FigureController() {
    auto controller = AssetLoader<AnimatorController>::Load("animations/Stickman/Stickman");
    EXPECT_TRUE(controller);
    return controller;
}

// Returns the first layer that holds the state, or -1 if none does. A name present in two layers
// resolves to the lower one, so an expected 1 or 2 also proves that no lower layer has a state of
// that name.
int DefaultLookup(const AnimatorController& controller, const std::string& state) {
    for (std::size_t i = 0; i < controller.layers.size(); ++i)
        if (controller.layers[i].FindState(state) >= 0) return static_cast<int>(i);
    return -1;
}

// The state must exist, because a lookup of -1 cannot index the layers. The reference points into
// the controller, so the caller keeps the controller alive while using it.
const AnimatorState& StateNamed(const AnimatorController& controller, const std::string& name) {
    const AnimatorLayer& layer = controller.layers[DefaultLookup(controller, name)];
    return layer.states[layer.FindState(name)];
}

TEST(FigureContentTest, EveryStuntIsAStateOfTheStuntLayerWithAPose) {
    auto controller = FigureController();
    ASSERT_TRUE(controller);
    // The tests rely on this order: base states on layer 0, stunts on 1, stiffness on 2.
    ASSERT_EQ(controller->layers.size(), 3u);
    for (auto& [name, stunt] : EnumNames<Stunt>::values) {
        EXPECT_EQ(DefaultLookup(*controller, std::string(name)), 1) << name;
        const AnimatorState& state = StateNamed(*controller, std::string(name));
        ASSERT_TRUE(state.clip) << name;
        EXPECT_GE(state.clip->curves.size(), 13u) << name << " poses every limb";
        // The name must also convert back to the same enum value, so state names and enum names
        // cannot drift apart.
        EXPECT_EQ(StuntFromName(name), stunt);
    }
    EXPECT_EQ(StuntFromName("moonwalk"), std::nullopt);
    EXPECT_EQ(StuntFromName("Star"), std::nullopt);  // names are exact
    // The base states the game plays by name, and the stunt layer rests on an empty state.
    for (const char* name : {"idle", "run3", "hit_0", "idle_outfit_show"})
        EXPECT_EQ(DefaultLookup(*controller, name), 0) << name;
    EXPECT_EQ(controller->layers[1].defaultState, "none");
}

TEST(FigureContentTest, StiffnessStatesOnLayerTwoSetEverySpring) {
    auto controller = FigureController();
    ASSERT_TRUE(controller);
    // Reads the value at time 0 from the curve whose path is "*", the one meant for all limbs. It
    // returns a value, so it cannot use ASSERT macros, which need a void function. It reports the
    // failure and gives -1 instead, which the range checks below reject as well.
    auto spring = [&](const std::string& state, const char* field) {
        const AnimatorLayer& layer = controller->layers[2];
        int index = layer.FindState(state);
        EXPECT_GE(index, 0) << state;
        if (index < 0 || !layer.states[index].clip) return -1.0f;
        for (const CurveBinding& b : layer.states[index].clip->curves)
            if (b.path == "*" && b.property == std::string("SARTargetLimb.") + field) return b.curve.Evaluate(0);
        ADD_FAILURE() << state << " does not set " << field;
        return -1.0f;
    };
    for (const char* state : {"air_0_hjs", "air_1_hjs", "air_2_hjs", "ground_0_hjs", "ground_1_hjs", "ground_2_hjs",
                              "zero_hjs", "idle_hjs", "stretch_hjs"}) {
        EXPECT_EQ(DefaultLookup(*controller, state), 2) << state;
        // A spring force of 0 is allowed, as zero_hjs has it, but damping must stay above 0 even
        // there.
        EXPECT_GE(spring(state, "springForce"), 0) << state;
        EXPECT_GT(spring(state, "damping"), 0) << state;
    }
    // Loose in long flights, stiff on landing, limp for zero.
    EXPECT_LT(spring("air_2_hjs", "springForce"), spring("air_0_hjs", "springForce"));
    // Together with the line above this fixes the order air_2 < air_0 < ground_0.
    EXPECT_GT(spring("ground_0_hjs", "springForce"), spring("air_0_hjs", "springForce"));
    EXPECT_EQ(spring("zero_hjs", "springForce"), 0);
}

TEST(FigureContentTest, RunLoopsForwardWithAStepEventPerFoot) {
    auto controller = FigureController();
    ASSERT_TRUE(controller);
    const AnimatorState& run = StateNamed(*controller, "run3");
    ASSERT_TRUE(run.clip);
    EXPECT_TRUE(run.clip->loop);
    // The gain of root.x from the start to the end of the clip is the distance one loop moves the
    // figure. Without such a curve it stays 0 and the check fails.
    float forward = 0;
    for (const CurveBinding& b : run.clip->curves)
        if (b.property == "root.x") forward = b.curve.Evaluate(run.clip->duration) - b.curve.Evaluate(0);
    EXPECT_GT(forward, 0);
    std::vector<std::string> steps;
    for (const AnimationEvent& e : run.clip->events) steps.push_back(e.function);
    // Compares the whole list, so a third event, a missing one or the right foot first would all
    // fail.
    EXPECT_EQ(steps, (std::vector<std::string>{"LeftLegTouchesGround", "RightLegTouchesGround"}));
    EXPECT_EQ(StateNamed(*controller, "hit_0").next, "idle");
}

TEST(FigureContentTest, TemplateHasTheFourteenNamedBonesEachWithASprite) {
    // The component types are registered before the template is instantiated, since it is built
    // from them.
    RegisterRenderComponents();
    RegisterAnimComponents();
    RegisterRagdollComponents();
    Engine engine;
    // Without this system the frames below would not carry the played states over to the bones.
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    SceneObject* figure = SceneBuilder::Instantiate({"Stickman/AnimatedFigure"});
    ASSERT_TRUE(figure);
    ASSERT_TRUE(figure->GetComponent<Animator>());
    int bones = 0;
    // Full paths fix the parent of each bone as well as its name. A bone moved under another
    // parent fails here even if its name is kept.
    for (const char* path : {"spine0", "spine0/chest", "spine0/chest/head", "spine0/chest/larm1",
                             "spine0/chest/larm1/larm2", "spine0/chest/rarm1", "spine0/chest/rarm1/rarm2",
                             "spine0/pelvis", "spine0/pelvis/lleg1", "spine0/pelvis/lleg1/lleg2",
                             "spine0/pelvis/lleg1/lleg2/lleg3", "spine0/pelvis/rleg1", "spine0/pelvis/rleg1/rleg2",
                             "spine0/pelvis/rleg1/rleg2/rleg3"}) {
        SceneObject* bone = figure->FindChild(path);
        ASSERT_TRUE(bone) << path;
        EXPECT_TRUE(bone->FindChild("graphics")) << path;
        ++bones;
    }
    EXPECT_EQ(bones, 14);
    auto* stickman = figure->GetComponent<StickmanAnimator>();
    ASSERT_TRUE(stickman);
    ASSERT_EQ(stickman->limbs.size(), 14u);
    ASSERT_EQ(stickman->stickmanLimbsColors.size(), 14u);
    // Limbs are looked up by their short names, not by paths.
    for (const char* name : {"spine0", "lleg3", "rleg3", "larm2", "rarm2", "head"})
        EXPECT_TRUE(stickman->GetLimb(name)) << name;
    for (auto& limb : stickman->limbs) EXPECT_TRUE(limb && limb->limbGraphics) << "every bone has its sprite object";
    // The whole controller binds to it: no state names a bone the figure lacks.
    figure->GetComponent<Animator>()->Play("star");
    engine.Frame(0.02);
    // A nonzero angle after one frame shows that the pose reached a bone three levels down.
    EXPECT_NE(figure->FindChild("spine0/chest/larm1")->transform.LocalAngle(), 0);
    // The stiffness states reach every bone's springs.
    figure->GetComponent<Animator>()->Play("zero_hjs");
    engine.Frame(0.02);
    // zero_hjs sets the force to 0 through the "*" path, so a limb that still has another value
    // was not reached.
    for (auto& limb : stickman->limbs) EXPECT_EQ(limb->springForce, 0) << limb->name;
}

TEST(FigureContentTest, IconSheetHasOneIconPerStunt) {
    // The roots must be set before the lookup, because the sheet is in the generated folder and
    // not among the content files.
    Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    auto description = Resources::Find("StuntsIcons/stunts_atlas", {".sprite.json"});
    ASSERT_TRUE(description) << "the build draws the icons into the generated folder";
    Json sheet = Json::parse(*Resources::ReadText(*description));
    std::set<std::string> names;
    for (const Json& sprite : sheet["sprites"]) names.insert(sprite["name"].get<std::string>());
    for (auto& [name, stunt] : EnumNames<Stunt>::values) EXPECT_TRUE(names.count(std::string(name))) << name;
    // The loop proves that no stunt lacks an icon, and the equal size proves that no icon lacks a
    // stunt. The set merges repeated names, so a duplicate sprite does not change the count.
    EXPECT_EQ(names.size(), EnumNames<Stunt>::values.size());
}

}  // namespace
