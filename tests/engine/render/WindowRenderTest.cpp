// Drawing into a window (SDL's dummy video driver, software renderer) gives the off-screen pixels.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Draws one scene twice, off screen through the fixture's engine and into a window through a
// second engine, and compares the pixels read back. SetUp must choose the video and render drivers
// before the window and its renderer exist, and TearDown puts the environment variable back for
// later tests. The second engine is local to the test, so it is gone before TearDown destroys the
// window.
class WindowRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // No display needed. SDL offers its dummy driver only when the environment names it,
        // and the test scripts name the off-screen one.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_VideoInit("dummy"), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 160, 90, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        RenderFixture::SetUp();
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT stopped SetUp early, so the window may be null.
        if (window) SDL_DestroyWindow(window);
        SDL_VideoQuit();
        if (savedDriver.empty()) unsetenv("SDL_VIDEODRIVER");
        else setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    }
    SDL_Window* window = nullptr;
    // Empty means there was nothing to restore, and TearDown then removes the variable.
    std::string savedDriver;
};

TEST_F(WindowRenderTest, WindowFrameMatchesTheOffScreenFrame) {
    AddSprite("red", {2, 1, 0}, kRed);
    AddSprite("halfBlue", {2.5f, 1, 0}, {0, 0, 1, 0.5f}, 1);
    engine.Frame(0.02);  // off screen

    Engine windowed;
    auto* windowRender = windowed.AddSystem(std::make_unique<RenderSystem>(window));
    EXPECT_EQ(windowRender->OutputSize(), glm::ivec2(160, 90));
    SceneObject* cameraCopy = windowed.CreateObject("Camera");
    cameraCopy->transform.SetLocalPosition({0, 0, -10});
    auto* copy = cameraCopy->AddComponent<Camera>();
    // Both cameras need the same view height, or the sprites would land on different pixels.
    copy->orthographicSize = camera->orthographicSize;
    copy->backgroundColor = camera->backgroundColor;
    for (auto [position, color, order] : {std::tuple{glm::vec3(2, 1, 0), kRed, 0},
                                          std::tuple{glm::vec3(2.5f, 1, 0), Color{0, 0, 1, 0.5f}, 1}}) {
        SceneObject* object = windowed.CreateObject("sprite");
        object->transform.SetLocalPosition(position);
        auto* renderer = object->AddComponent<SpriteRenderer>();
        renderer->sprite = white;
        renderer->color = color;
        renderer->sortingOrder = order;
    }
    windowed.Frame(0.02);

    // At 10 pixels per unit about (80, 45), red covers x 95..105 and the half-transparent blue
    // 100..110. So 100 and 103 are blue over red, 108 is blue over the background and (5, 5) is
    // background alone.
    for (auto [x, y] : {std::pair{100, 35}, std::pair{103, 35}, std::pair{108, 35}, std::pair{5, 5}})
        EXPECT_EQ(windowRender->ReadPixel(x, y), render->ReadPixel(x, y)) << x << "," << y;
    EXPECT_TRUE(Near(windowRender->ReadPixel(97, 35), kRed));
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("window-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(windowRender->SaveScreenshot(file.string()));
    SDL_Surface* saved = IMG_Load(file.c_str());
    std::filesystem::remove(file);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 160);
    SDL_FreeSurface(saved);
    // Comes last because SDL leaves the back buffer undefined after presenting.
    windowRender->Present();
}

}  // namespace
