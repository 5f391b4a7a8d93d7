// The shipped widget templates build, wire their parts and work with a pointer; a frame of
// them is saved for review.
#include <filesystem>

#include "GameUIFixture.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// Builds a canvas with a full-screen backdrop, puts widget templates on it and drives them with
// taps at computed screen positions. The constructor sets up the canvas that Place() parents its
// widgets to, and Screen() turns 1920x1080 layout coordinates into pixels of the 1280x720 target
// for Tap(). The test then reads back the widgets' state and one rendered pixel.
class WidgetTemplatesTest : public GameUIFixture {
protected:
    WidgetTemplatesTest() {
        RegisterRenderComponents();
        render = engine.AddSystem(std::make_unique<RenderSystem>(1280, 720));
        engine.AddSystem(std::make_unique<EventSystem>(render));
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        auto* backdrop = engine.CreateObject("Backdrop", canvas);
        auto* rect = backdrop->AddComponent<RectTransform>();
        // Anchors at opposite corners with a zero sizeDelta stretch the backdrop over its whole
        // parent.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        backdrop->AddComponent<Image>()->color = Color::FromBytes(70, 90, 120);
    }
    SceneObject* Place(const char* path, glm::vec2 at) {
        SceneObject* o = SceneBuilder::Instantiate(TemplateRef{path}, canvas);
        // EXPECT does not stop the run, so a failed template comes back as null and the caller
        // must check it before use.
        EXPECT_TRUE(o) << path;
        if (o) o->GetComponent<RectTransform>()->anchoredPosition = at;
        return o;
    }
    glm::vec2 Screen(glm::vec2 reference) const {  // reference pixels (y down) at 1280x720
        // The scale is 2/3: the slider tap at reference (826, 340) lands near pixel (551, 227).
        return reference * (720.0f / 1080.0f);
    }

    RenderSystem* render = nullptr;
    SceneObject* canvas = nullptr;
};

TEST_F(WidgetTemplatesTest, SliderToggleAndRoundButtonWork) {
    SceneObject* sliderObject = Place("UI/Slider", {0, 200});
    SceneObject* toggleObject = Place("UI/Toggle", {-300, -100});
    SceneObject* buttonObject = Place("UI/RoundButton", {300, -100});
    ASSERT_TRUE(sliderObject && toggleObject && buttonObject);
    buttonObject->GetComponentInChildren<Text>()->text = "II";
    int clicks = 0;
    buttonObject->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    engine.Frame(frame);

    auto* slider = sliderObject->GetComponent<Slider>();
    ASSERT_TRUE(slider->handleRect && slider->fillRect);
    // The track is the handle's area: 600 wide less a handle, centred at x 960 (reference).
    Tap(Screen({960 - 268 + 0.25f * 536, 540 - 200}));
    EXPECT_NEAR(slider->value, 0.25f, 0.01f);
    EXPECT_NEAR(slider->handleRect->anchorMin.x, 0.25f, 0.01f);

    auto* toggle = toggleObject->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->isOn);
    Tap(Screen({960 - 300, 540 + 100}));
    EXPECT_FALSE(toggle->isOn);
    Tap(Screen({960 - 300, 540 + 100}));
    EXPECT_TRUE(toggle->isOn);

    Tap(Screen({960 + 300, 540 + 100}));
    // The listener was added before the slider and toggle taps, so exactly 1 also shows that those
    // taps did not reach this button.
    EXPECT_EQ(clicks, 1);

    // Draws the state the taps left, so that the screenshot and the pixel below show it.
    engine.Frame(frame);
    auto file = std::filesystem::path(GAME_GENERATED_DIR).parent_path() / "screenshots" / "widgets.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(render->SaveScreenshot(file.string()));
    // The handle is drawn where the value puts it: white over the dark track.
    Rect handle = slider->handleRect->ScreenBounds();
    Color c = render->ReadPixel(static_cast<int>(handle.Center().x), static_cast<int>(handle.Center().y));
    // Three full channels add up to 3; the backdrop's add up to only about 1.1, so a missing
    // handle fails here.
    EXPECT_GT(c.r + c.g + c.b, 2.7f);
}

}  // namespace
