// The orthographic camera's world and screen conversions at any output size.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// Checks the camera's world-to-screen and screen-to-world conversions, its view size and the
// choice of the main camera. Conversion results are compared with expected pixels and then
// converted back, so an error in either direction shows. Output y grows downwards while world y
// grows upwards, and the output size is passed to each call, so one camera can be tried at several
// sizes unchanged.
TEST(CameraTest, ConversionsFollowSizePositionAndAspect) {
    Engine engine;
    Camera* camera = engine.CreateObject("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->transform().SetLocalPosition({3, -2, -10});
    struct Case {
        glm::vec2 screen;
        glm::vec3 world;
        glm::vec2 expected;
    };
    // The view is 10 units tall, so 720 rows give 72 pixels per unit on both axes and 1000 rows
    // give 100. In the last case the point is 1 unit right of the camera, so x is 250 + 100 = 350.
    for (const Case& c : {Case{{1280, 720}, {3, -2, 0}, {640, 360}},
                          Case{{1280, 720}, {3, 3, 0}, {640, 0}},       // top edge: 5 units up
                          Case{{1280, 720}, {-3, -2, 0}, {640 - 6 * 72, 360}},
                          Case{{720, 720}, {8, -7, 0}, {720, 720}},     // square: 5 units each way
                          Case{{500, 1000}, {4, -2, 0}, {350, 500}}}) {
        glm::vec2 screen = camera->WorldToScreen(c.world, c.screen);
        EXPECT_NEAR(screen.x, c.expected.x, 1e-3) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(screen.y, c.expected.y, 1e-3) << c.screen.x << "x" << c.screen.y;
        glm::vec3 back = camera->ScreenToWorld(screen, c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
    }
    EXPECT_EQ(camera->ViewSize({1600, 900}), glm::vec2(160.0f / 9, 10));
}

// Below its minimum aspect the view keeps that aspect's width and grows taller; at or above
// it the height stays `orthographicSize` × 2.
TEST(CameraTest, ANarrowOutputKeepsTheMinimumAspectsWidth) {
    Engine engine;
    Camera* camera = engine.CreateObject("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 4.5f;
    camera->minimumAspect = 16.0f / 9;
    camera->transform().SetLocalPosition({10, 1, -10});
    struct Case {
        glm::vec2 screen;
        glm::vec2 view;
    };
    // At 1440x1080 the aspect 1.333 is below 16/9, so the width stays 16 and the height becomes 16
    // * 1080 / 1440 = 12. At 2560x1080 it is above, so the height stays 9 and the width becomes 9
    // * 2560 / 1080 = 21.333.
    for (const Case& c : {Case{{1920, 1080}, {16, 9}}, Case{{2560, 1080}, {21.333f, 9}},
                          Case{{1440, 1080}, {16, 12}}, Case{{720, 1280}, {16, 28.444f}},
                          Case{{1080, 2400}, {16, 35.556f}}}) {
        glm::vec2 view = camera->ViewSize(c.screen);
        EXPECT_NEAR(view.x, c.view.x, 1e-3) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(view.y, c.view.y, 1e-3) << c.screen.x << "x" << c.screen.y;
        // The view's right edge and top edge land on the output's edges.
        glm::vec2 corner = camera->WorldToScreen({10 + view.x / 2, 1 + view.y / 2, 0}, c.screen);
        EXPECT_NEAR(corner.x, c.screen.x, 1e-2);
        EXPECT_NEAR(corner.y, 0, 1e-2);
        glm::vec3 back = camera->ScreenToWorld(corner, c.screen);
        EXPECT_NEAR(back.x, 10 + view.x / 2, 1e-3);
        EXPECT_NEAR(back.y, 1 + view.y / 2, 1e-3);
    }
}

TEST(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObject) {
    Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = engine.CreateObject("a")->AddComponent<Camera>();
    Camera* second = engine.CreateObject("b")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // An inactive object rules its camera out just as disabling the component does; with no
    // candidate left the result is null.
    second->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
