// The animator drives interface elements: a rect's scale through its transform, an image's
// colour and alpha through their registered fields.
#include "UIFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/ui/RegisterUI.h"

using namespace engine;

namespace {

// Plays a half-second clip on a button and checks that the curves reach the rect's scale and the
// image's drawn colour, going from JSON through a controller state and the animator.
TEST_F(UIFixture, AnimatorScalesARectAndFadesItsImage) {
    RegisterAnimComponents();
    RegisterUIComponents();
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    SceneObject* button = Box("Buy", {960, 540}, {200, 100});
    auto clip = AnimationClip::FromJson(Json::parse(R"({"duration": 0.5, "curves": [
        {"path": "", "property": "scale.x", "keys": [[0, 1], [0.5, 1.2]]},
        {"path": "", "property": "scale.y", "keys": [[0, 1], [0.5, 1.2]]},
        {"path": "", "property": "Image.color.g", "keys": [[0, 1], [0.5, 0]]},
        {"path": "", "property": "Image.alpha", "keys": [[0, 1], [0.5, 0.5]]}]})"),
                                        "onSelect");
    ASSERT_TRUE(clip);
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState state;
    state.name = "onSelect";
    state.clip = clip;
    // The layer keeps its own copy of the state, so the clip has to be set before this line.
    controller->layers.emplace_back().states = {state};
    auto* animator = button->AddComponent<Animator>();
    animator->controller = controller;
    animator->Play("onSelect");
    // 40 frames of 0.02 s are 0.8 s, past the clip's 0.5 s, so the curves hold their last keys.
    for (int i = 0; i < 40; ++i) engine.Frame(0.02);

    Rect bounds = button->GetComponent<RectTransform>()->ScreenBounds();
    // 200 * 1.2 = 240.
    EXPECT_NEAR(bounds.Size().x, 240, 0.5f);
    EXPECT_NEAR(bounds.Center().x, 960, 0.5f);  // about the pivot
    auto* image = button->GetComponent<Image>();
    EXPECT_NEAR(image->DrawColor().g, 0, 1e-3);
    EXPECT_NEAR(image->DrawColor().a, 0.5f, 1e-3);
}

}  // namespace
