// Canvases drawn by the render system: a screen-space image in the corner it is anchored to,
// a world-space one where the camera sees its place in the level, fills and alpha.
#include <SDL.h>

#include "UIFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"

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

TEST_F(CanvasDrawingTest, AMaskClipsDrawingAndHitsToItsRectangleAndKeepsTheTextureInPlace) {
    // A texture of four columns, ten texels each: red, green, blue, white.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 4, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    const Color columns[4]{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int x = 0; x < 40 * 4; ++x)
        pixels[x] = SDL_MapRGBA(surface->format, static_cast<Uint8>(columns[x % 40 / 10].r * 255), static_cast<Uint8>(columns[x % 40 / 10].g * 255),
                                static_cast<Uint8>(columns[x % 40 / 10].b * 255), 255);
    auto texture = Texture::FromSurface(surface);
    SDL_FreeSurface(surface);

    // A viewport 300 units wide from x = 300; the image spans 150..750, half inside.
    SceneObject* view = Box("View", {450, 540}, {300, 300});
    view->GetComponent<Image>()->color = Color{0, 0, 0, 0};
    view->AddComponent<RectMask>();
    SceneObject* item = Box("Item", {150, 150}, {600, 150}, view);
    auto* image = item->GetComponent<Image>();
    image->sprite = Sprite::FromTexture(texture);
    int clicks = 0;
    item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    engine.Frame(0.02);

    // Reference units to pixels: 720/1080. The view covers x 200..400 pixels.
    auto pixel = [&](float x) { return render->ReadPixel(static_cast<int>(x * 720 / 1080), 360); };
    EXPECT_EQ(pixel(250), (Color{0, 0, 0, 1})) << "left of the viewport: clipped away";
    auto near = [](Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.05f; };
    EXPECT_TRUE(near(pixel(375), columns[1])) << "the second column lies where it would unclipped";
    EXPECT_TRUE(near(pixel(525), columns[2]));
    EXPECT_EQ(pixel(700), (Color{0, 0, 0, 1})) << "right of the viewport";

    Tap({250 * 720 / 1080.0f, 360});
    EXPECT_EQ(clicks, 0) << "the hidden part takes no taps";
    Tap({375 * 720 / 1080.0f, 360});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
