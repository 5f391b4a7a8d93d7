// Canvases drawn by the render system: a screen-space image in the corner it is anchored to,
// a world-space one where the camera sees its place in the level, fills and alpha.
#include "UIFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

class CanvasDrawingTest : public UIFixture {
protected:
    CanvasDrawingTest() {
        render = engine.AddSystem(std::make_unique<RenderSystem>(1280, 720));
        engine.AddSystem(std::make_unique<EventSystem>(render));
        SceneObject* cameraObject = engine.CreateObject("Camera");
        cameraObject->AddComponent<Camera>()->backgroundColor = Color{0, 0, 0, 1};
    }
    RenderSystem* render = nullptr;
};

TEST_F(CanvasDrawingTest, ScreenAndWorldCanvasesDrawWhereTheirRectanglesAre) {
    SceneObject* corner = Box("Corner", {0, 0}, {150, 150});
    auto* rect = corner->GetComponent<RectTransform>();
    rect->pivot = {0, 0};  // bottom-left corner of the screen
    corner->GetComponent<Image>()->color = Color{1, 0, 0, 1};

    SceneObject* label = engine.CreateObject("Countdown");
    auto* world = label->AddComponent<Canvas>();
    world->mode = CanvasMode::worldSpace;
    label->AddComponent<RectTransform>()->sizeDelta = {100, 100};  // one metre square
    label->transform.SetPosition({2, 1, 0});
    label->AddComponent<Image>()->color = Color{0, 1, 0, 1};
    engine.Frame(0.02);

    // 720 pixels see 10 metres: 72 pixels a metre, the camera at the centre.
    EXPECT_EQ(render->ReadPixel(784, 288), (Color{0, 1, 0, 1}));
    EXPECT_EQ(render->ReadPixel(784 + 40, 288), (Color{0, 0, 0, 1}));
    // 150 reference units at 720/1080 are 100 pixels.
    EXPECT_EQ(render->ReadPixel(5, 715), (Color{1, 0, 0, 1}));
    EXPECT_EQ(render->ReadPixel(95, 625), (Color{1, 0, 0, 1}));
    EXPECT_EQ(render->ReadPixel(105, 715), (Color{0, 0, 0, 1}));

    auto* image = corner->GetComponent<Image>();
    image->type = ImageType::filled;
    image->fillAmount = 0.5f;
    image->SetAlpha(0.5f);
    engine.Frame(0.02);
    Color half = render->ReadPixel(25, 700);
    EXPECT_NEAR(half.r, 0.5f, 0.01f);
    EXPECT_EQ(render->ReadPixel(75, 700), (Color{0, 0, 0, 1}));  // past the fill
}

}  // namespace
