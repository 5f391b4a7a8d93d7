// The F3 overlay: toggled by the key, draws registered world shapes and the frame figures.
#include "engine/render/DebugOverlay.h"
#include "engine/render/InputSystem.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Runs the overlay with scripted key presses and reads back rendered pixels to see whether it
// draws. The input system supplies the key, the base fixture the 160x90 target and camera, and the
// registered drawer is called while the overlay is visible.
class DebugOverlayTest : public RenderFixture {
protected:
    void SetUp() override {
        input = engine.AddSystem(std::make_unique<InputSystem>());
        RenderFixture::SetUp();
        overlay = engine.AddSystem(std::make_unique<DebugOverlay>());
    }
    // Counts the pixels in the 100x30 corner that differ from the background; the test's line on
    // row 75 lies outside it and does not add to the count.
    int LitPixelsInTopLeft() {
        int lit = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x) lit += !Near(Pixel(x, y), kBackground);
        return lit;
    }
    InputSystem* input = nullptr;
    DebugOverlay* overlay = nullptr;
};

TEST_F(DebugOverlayTest, F3ShowsShapesAndFiguresAndHidesThemAgain) {
    // The release in frame 3 leaves the overlay visible, so only a press toggles it; the second
    // press in frame 4 hides it.
    input->SetScript(InputScript::Parse("2 key_down F3\n3 key_up F3\n4 key_down F3\n"));
    int calls = 0;
    overlay->AddDrawer([&](DebugDraw& draw) {
        ++calls;
        draw.Line({-2, -3}, {2, -3}, kRed);  // screen row 75, x 60..100
    });
    engine.Frame(0.02);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(overlay->Visible());

    engine.Frame(0.02);
    EXPECT_TRUE(overlay->Visible());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Near(Pixel(80, 75), kRed)) << Pixel(80, 75);
    EXPECT_GT(LitPixelsInTopLeft(), 50);  // the frame time and object count

    engine.Frame(0.02);
    EXPECT_TRUE(overlay->Visible());
    engine.Frame(0.02);
    EXPECT_FALSE(overlay->Visible());
    EXPECT_TRUE(Near(Pixel(80, 75), kBackground));
    EXPECT_EQ(LitPixelsInTopLeft(), 0);
}

}  // namespace
