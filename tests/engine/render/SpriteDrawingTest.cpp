// Sprites drawn headless: placement by the camera, order, blending, tint, flip, poses, and the
// frame saved as PNG.
#include <unistd.h>

#include "engine/core/Log.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

class SpriteDrawingTest : public RenderFixture {};

// Reads pixels of a PNG file.
class Png {
public:
    explicit Png(const std::filesystem::path& file) : surface(IMG_Load(file.c_str())) {}
    ~Png() { SDL_FreeSurface(surface); }
    bool Loaded() const { return surface != nullptr; }
    Color At(int x, int y) const {
        Uint32 value = 0;
        std::memcpy(&value, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
                    surface->format->BytesPerPixel);
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
        return Color::FromBytes(r, g, b, a);
    }
    SDL_Surface* surface;
};

TEST_F(SpriteDrawingTest, SmallSceneSavedAsPngShowsEachSpriteAsDrawn) {
    // Screen centre (80, 45) is the world origin; 10 pixels per unit, y up.
    AddSprite("red", {2, 1, 0}, kRed);                       // covers x 95..105, y 30..40
    AddSprite("blueOverRed", {-3, 0, 0}, kBlue, 1);         // created first, drawn on top
    AddSprite("redUnder", {-3, 0, 0}, kRed, 0);
    AddSprite("base", {3, -2, 0}, kWhite);
    AddSprite("halfRed", {3, -2, 0}, {1, 0, 0, 0.5f});
    auto halves = Sprite::FromTexture(SolidTexture(10, 10, kRed, kBlue), 10);
    AddSprite("flipped", {-1, -3, 0}, kWhite, 0, halves)->flipX = true;
    AddSprite("tinted", {-6, 2, 0}, {0, 1, 0, 1});
    engine.Frame(0.02);

    std::filesystem::path file = std::filesystem::temp_directory_path() / ("render-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(render->SaveScreenshot(file.string()));
    Png png(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(png.Loaded());

    EXPECT_TRUE(Near(png.At(100, 35), kRed)) << png.At(100, 35);
    EXPECT_TRUE(Near(png.At(80, 45), kBackground)) << png.At(80, 45);
    EXPECT_TRUE(Near(png.At(50, 45), kBlue)) << png.At(50, 45);
    EXPECT_TRUE(Near(png.At(110, 65), {1, 0.5f, 0.5f, 1}, 4 / 255.0f)) << png.At(110, 65);
    // Flipped: the right half shows red, the left blue.
    EXPECT_TRUE(Near(png.At(67, 75), kBlue)) << png.At(67, 75);
    EXPECT_TRUE(Near(png.At(73, 75), kRed)) << png.At(73, 75);
    EXPECT_TRUE(Near(png.At(20, 25), {0, 1, 0, 1})) << png.At(20, 25);
}

TEST_F(SpriteDrawingTest, TintMultipliesTheTextureColour) {
    auto pink = Sprite::FromTexture(SolidTexture(10, 10, {1, 0.5f, 1, 1}), 10);
    AddSprite("tinted", {0, 0, 0}, {0.5f, 1, 1, 1}, 0, pink);
    engine.Frame(0.02);
    EXPECT_TRUE(Near(Pixel(80, 45), {0.5f, 0.5f, 1, 1})) << Pixel(80, 45);
}

TEST_F(SpriteDrawingTest, FlipYShowsTheBottomHalfOnTop) {
    auto halves = Sprite::FromTexture(SolidTexture(10, 10, kRed, kBlue, true), 10);  // red top, blue bottom
    AddSprite("plain", {-2, 0, 0}, kWhite, 0, halves);
    AddSprite("flipped", {2, 0, 0}, kWhite, 0, halves)->flipY = true;
    engine.Frame(0.02);
    EXPECT_TRUE(Near(Pixel(60, 42), kRed)) << Pixel(60, 42);
    EXPECT_TRUE(Near(Pixel(60, 48), kBlue)) << Pixel(60, 48);
    EXPECT_TRUE(Near(Pixel(100, 42), kBlue)) << Pixel(100, 42);
    EXPECT_TRUE(Near(Pixel(100, 48), kRed)) << Pixel(100, 48);
}

TEST_F(SpriteDrawingTest, OrderIsSortingOrderThenDepthThenCreation) {
    struct Case {
        const char* what;
        int firstOrder;
        float firstZ;
        int secondOrder;
        float secondZ;
        Color onTop;
    };
    for (const Case& c : {Case{"higher order wins though created first", 2, 0, 1, 0, kRed},
                          Case{"nearer (lower z) wins", 0, -1, 0, 1, kRed},
                          Case{"farther loses though created later", 0, 0, 0, 5, kRed},
                          Case{"equal: the later one is on top", 0, 0, 0, 0, kBlue}}) {
        auto* first = AddSprite("first", {0, 0, c.firstZ}, kRed, c.firstOrder);
        auto* second = AddSprite("second", {0, 0, c.secondZ}, kBlue, c.secondOrder);
        engine.Frame(0.02);
        EXPECT_TRUE(Near(Pixel(80, 45), c.onTop)) << c.what << ": " << Pixel(80, 45);
        engine.Destroy(&first->sceneObject());
        engine.Destroy(&second->sceneObject());
        engine.Frame(0.02);
    }
}

TEST_F(SpriteDrawingTest, DisabledInactiveAndSpritelessRenderersDrawNothing) {
    AddSprite("disabled", {-4, 0, 0}, kRed)->SetEnabled(false);
    AddSprite("inactive", {0, 0, 0}, kRed)->sceneObject().SetActive(false);
    AddSprite("empty", {4, 0, 0}, kRed)->sprite = nullptr;
    engine.Frame(0.02);
    for (int x : {40, 80, 120}) EXPECT_TRUE(Near(Pixel(x, 45), kBackground)) << x;
}

TEST_F(SpriteDrawingTest, MissingSpriteIsLoggedOnceByPathAndDrawsNothing) {
    LogCapture log;
    auto* renderer = AddSprite("missing", {0, 0, 0}, kRed);
    renderer->sprite = AssetLoader<Sprite>::Load("Sprites/no_such_sprite");
    AssetLoader<Sprite>::Load("Sprites/no_such_sprite");
    engine.Frame(0.02);
    EXPECT_EQ(renderer->sprite, nullptr);
    EXPECT_EQ(log.Count("Missing sprite Sprites/no_such_sprite"), 1);
    EXPECT_TRUE(Near(Pixel(80, 45), kBackground));
}

TEST_F(SpriteDrawingTest, BodiesAreDrawnAtTheirRenderPoseWithTheirChildren) {
    auto* body = AddSprite("body", {0, 0, 0}, kRed);
    auto* child = AddSprite("child", {1, 0, 0}, kBlue);
    child->sceneObject().SetParent(&body->sceneObject(), false);
    body->transform().renderPose = RenderPose{{-4, 2}, 90};
    engine.Frame(0.02);
    EXPECT_TRUE(Near(Pixel(40, 25), kRed)) << Pixel(40, 25);
    // Turned a quarter anticlockwise, the child one unit right is one unit up.
    EXPECT_TRUE(Near(Pixel(40, 15), kBlue)) << Pixel(40, 15);
    EXPECT_TRUE(Near(Pixel(80, 45), kBackground));
}

TEST_F(SpriteDrawingTest, CameraBackgroundFillsTheFrameAndPositionMovesTheView) {
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    AddSprite("red", {2, 1, 0}, kRed);
    cameraObject->transform.SetLocalPosition({2, 1, -10});
    engine.Frame(0.02);
    EXPECT_TRUE(Near(Pixel(80, 45), kRed));
    EXPECT_TRUE(Near(Pixel(5, 5), {0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(SpriteDrawingTest, WorldQuadsSortWithSpritesAndScreenDrawersComeLast) {
    AddSprite("red", {0, 0, 0}, kRed, 1);
    AddSprite("redLeft", {-4, 0, 0}, kRed, 1);
    // Under the red sprite at the centre, over it on the left.
    auto* blue = white->texture.get();
    auto submit = [&](glm::vec2 at, int order) {
        render->SubmitWorldQuad({blue, {at + glm::vec2(-0.5f, 0.5f), at + glm::vec2(0.5f, 0.5f), at + glm::vec2(0.5f, -0.5f),
                                        at + glm::vec2(-0.5f, -0.5f)},
                                 kFullUvs, kBlue, order, 0});
    };
    submit({0, 0}, 0);
    submit({-4, 0}, 2);
    int calls = 0;
    int id = render->AddScreenDrawer([&](RenderSystem& r) {
        ++calls;
        r.DrawQuad(nullptr, {glm::vec2(0, 0), glm::vec2(10, 0), glm::vec2(10, 10), glm::vec2(0, 10)}, kFullUvs, kWhite);
    });
    engine.Frame(0.02);
    EXPECT_TRUE(Near(Pixel(80, 45), kRed));
    EXPECT_TRUE(Near(Pixel(40, 45), kBlue));
    EXPECT_TRUE(Near(Pixel(5, 5), kWhite));
    // Submitted quads last one frame; a removed drawer is not called again.
    render->RemoveScreenDrawer(id);
    engine.Frame(0.02);
    EXPECT_TRUE(Near(Pixel(40, 45), kRed));
    EXPECT_TRUE(Near(Pixel(5, 5), kBackground));
    EXPECT_EQ(calls, 1);
}

TEST_F(SpriteDrawingTest, ResizedTargetDrawsTheSameViewHeight) {
    AddSprite("red", {2, 1, 0}, kRed);
    render->Resize(320, 90);  // wider: more world to the sides, same scale
    engine.Frame(0.02);
    EXPECT_EQ(render->OutputSize(), glm::ivec2(320, 90));
    EXPECT_TRUE(Near(Pixel(180, 35), kRed)) << Pixel(180, 35);
}

}  // namespace

// A wide texture on a large triangle (a big interface panel on a large window): each part of
// the texture lands where it belongs. The rasteriser's 32-bit arithmetic once wrapped there and
// drew the panel's halves swapped, with a seam down its middle.
TEST_F(SpriteDrawingTest, LargeTrianglesKeepTheirTexture) {
    render->Resize(1600, 800);
    auto halves = SolidTexture(640, 8, kRed, kBlue);  // red left half, blue right half
    const glm::vec2 a(10, 10), b(1410, 10), c(1410, 710);
    int id = render->AddScreenDrawer([&](RenderSystem& rs) {
        // An interface triangle: a quad with its last corner twice.
        rs.DrawQuad(halves.get(), {a, b, c, c}, {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(1, 1)},
                    kWhite);
    });
    engine.Frame(0.02);
    // Along a row near the top edge u runs from 0 to 1 with x.
    for (float u : {0.1f, 0.3f, 0.7f, 0.85f, 0.95f}) {
        int x = static_cast<int>(a.x + u * (b.x - a.x));
        EXPECT_TRUE(Near(Pixel(x, 14), u < 0.5f ? kRed : kBlue)) << "u " << u << ": " << Pixel(x, 14);
    }
    render->RemoveScreenDrawer(id);
}
