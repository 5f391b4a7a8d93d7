// Rectangles: anchors, pivots, reference-resolution scaling, rotation and scale, fills, texts.
#include <SDL2/SDL.h>

#include "UIFixture.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Each test places rectangles with Box, changes their anchors, pivot, size or transform, and
// compares screen bounds, fill triangles or text sizes with values worked out by hand. No frame is
// run in between, so a getter must reflect the latest field values at once. The screen size is
// static in Canvas and shared by the tests; the fixture's constructor sets it back to 1920x1080,
// so a test may change it freely. Box anchors at the parent's lower left corner until a test says
// otherwise.
class LayoutTest : public UIFixture {};

struct ScreenCase {
    const char* name;
    glm::vec2 size;
};

TEST_F(LayoutTest, CornerButtonStaysInTheCornerAtEveryAspect) {
    SceneObject* button = Box("Close", {0, 0}, {120, 120});
    auto* rect = button->GetComponent<RectTransform>();
    // With anchors and pivot all at (1, 1), anchoredPosition is the offset between the two top
    // right corners, so (-30, -30) leaves a 30 unit margin on both sides.
    rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(1, 1);  // top-right
    rect->anchoredPosition = {-30, -30};
    for (ScreenCase c : {ScreenCase{"16:9", {1920, 1080}}, ScreenCase{"19.5:9", {2340, 1080}},
                         ScreenCase{"4:3", {1440, 1080}}, ScreenCase{"small 16:9", {1280, 720}},
                         ScreenCase{"tall 4:3", {1024, 768}}}) {
        SCOPED_TRACE(c.name);
        Canvas::SetScreenSize(c.size);
        // Only the height sets the scale. At 1024x768 it is 768 / 1080 = 0.711, so the margin is
        // 21.3 pixels and the side 85.3; at 2340x1080 it stays 1 and the right edge lies at 2310.
        float k = c.size.y / 1080;
        Rect bounds = rect->ScreenBounds();
        EXPECT_NEAR(bounds.max.x, c.size.x - 30 * k, 1e-3);
        EXPECT_NEAR(bounds.min.y, 30 * k, 1e-3);  // screen y grows downwards
        EXPECT_NEAR(bounds.Size().x, 120 * k, 1e-3);
        EXPECT_NEAR(bounds.Size().y, 120 * k, 1e-3);
    }
}

TEST_F(LayoutTest, StretchedAnchorsFollowTheParentWithInsets) {
    SceneObject* panel = Box("Panel", {0, 0}, {-200, -100});
    auto* rect = panel->GetComponent<RectTransform>();
    // Between spread anchors sizeDelta is added to the anchored span, so a negative value is an
    // inset: 2340 - 200 = 2140 wide and 1080 - 100 = 980 high, shared evenly by opposite sides.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->anchoredPosition = {0, 0};
    Canvas::SetScreenSize({2340, 1080});
    Rect bounds = rect->ScreenBounds();
    EXPECT_NEAR(bounds.min.x, 100, 1e-3);
    EXPECT_NEAR(bounds.max.x, 2240, 1e-3);
    EXPECT_NEAR(bounds.min.y, 50, 1e-3);
    EXPECT_NEAR(bounds.max.y, 1030, 1e-3);

    // A child centred in the panel with half its width.
    SceneObject* child = Box("Child", {0, 0}, {0, 40}, panel);
    auto* childRect = child->GetComponent<RectTransform>();
    // The x anchors span half of the panel and the width delta is 0, which leaves 1070. The y
    // anchors coincide, so there the height is the plain 40. The centre is 100 + 2140 / 2 = 1170.
    childRect->anchorMin = {0.25f, 0.5f};
    childRect->anchorMax = {0.75f, 0.5f};
    Rect inner = childRect->ScreenBounds();
    EXPECT_NEAR(inner.Size().x, 2140 / 2.0f, 1e-3);
    EXPECT_NEAR(inner.Center().x, 1170, 1e-3);
    EXPECT_NEAR(inner.Center().y, 540, 1e-3);
}

TEST_F(LayoutTest, RotationAndScaleTurnAboutThePivotAndReachChildren) {
    SceneObject* parent = Box("Parent", {960, 540}, {200, 100});
    auto* rect = parent->GetComponent<RectTransform>();
    parent->transform.SetLocalScale({2, 2, 1});
    Rect bounds = rect->ScreenBounds();
    EXPECT_NEAR(bounds.Size().x, 400, 1e-3);
    EXPECT_NEAR(bounds.Center().x, 960, 1e-3);

    SceneObject* child = Box("Child", {0, 0}, {10, 10}, parent);
    auto* childRect = child->GetComponent<RectTransform>();
    // The edge is 100 units from the parent's centre, or 200 pixels once the parent's scale of 2
    // is applied.
    childRect->anchorMin = childRect->anchorMax = {1, 0.5f};  // the parent's right edge
    parent->transform.SetLocalAngle(90);
    Rect childBounds = childRect->ScreenBounds();
    // Turned a quarter counter-clockwise, the right edge is now above the centre (screen y up is -y).
    EXPECT_NEAR(childBounds.Center().x, 960, 1e-3);
    EXPECT_NEAR(childBounds.Center().y, 540 - 200, 1e-3);
    EXPECT_NEAR(childBounds.Size().x, 20, 1e-3);
    // The child covers 20x20 pixels around (960, 340). The second point, (1160, 540), is where it
    // would lie without the rotation.
    EXPECT_TRUE(childRect->ContainsScreenPoint({965, 340}));
    EXPECT_FALSE(childRect->ContainsScreenPoint({1160, 540}));
}

TEST_F(LayoutTest, WorldCanvasPlacesItsRectangleInTheLevel) {
    SceneObject* label = engine.CreateObject("Label");
    auto* worldCanvas = label->AddComponent<Canvas>();
    worldCanvas->mode = CanvasMode::worldSpace;
    // At 100 pixels per unit the 200x100 rectangle is 2x1 world units around (5, 3). World y grows
    // upwards here, so min.y is the lower edge.
    worldCanvas->pixelsPerUnit = 100;
    auto* rect = label->AddComponent<RectTransform>();
    rect->sizeDelta = {200, 100};
    label->transform.SetPosition({5, 3, 0});
    Rect bounds = rect->ScreenBounds();  // world units while the drawer maps nothing
    EXPECT_NEAR(bounds.min.x, 4, 1e-4);
    EXPECT_NEAR(bounds.max.x, 6, 1e-4);
    EXPECT_NEAR(bounds.min.y, 2.5f, 1e-4);
    EXPECT_NEAR(bounds.max.y, 3.5f, 1e-4);
}

struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    // May exceed 1: the 1.5 case expects the whole rectangle and no more, so the area cannot
    // simply be taken from this field.
    float amount;
    float expectedArea;  // fraction of the rectangle
};

TEST_F(LayoutTest, FillAmountCutsTheImage) {
    auto* image = Box("Bar", {500, 500}, {200, 100})->GetComponent<Image>();
    image->type = ImageType::filled;
    for (FillCase c : {FillCase{"horizontal 0.3", FillMethod::horizontal, 0, 0.3f, 0.3f},
                       FillCase{"horizontal from right", FillMethod::horizontal, 1, 0.6f, 0.6f},
                       FillCase{"vertical 0.5", FillMethod::vertical, 0, 0.5f, 0.5f},
                       FillCase{"radial quarter", FillMethod::radial360, 0, 0.25f, 0.25f},
                       FillCase{"radial eighth", FillMethod::radial360, 2, 0.125f, 0.125f},
                       FillCase{"radial five eighths from left", FillMethod::radial360, 3, 0.625f, 0.625f},
                       FillCase{"radial full", FillMethod::radial360, 1, 1.0f, 1.0f},
                       FillCase{"empty", FillMethod::horizontal, 0, 0.0f, 0.0f},
                       FillCase{"over full", FillMethod::vertical, 0, 1.5f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        // The full rectangle is 20000 square units. The area is the same whichever side is cut, so
        // the positions are checked separately below and in the radial test.
        EXPECT_NEAR(TrianglesArea(image->Triangles()), c.expectedArea * 200 * 100, 1.0f);
    }
    // Horizontal from the left keeps the left edge and the texture coordinates match.
    image->fillMethod = FillMethod::horizontal;
    image->fillOrigin = 0;
    image->fillAmount = 0.3f;
    // The right edge of the fill lies at a negative x, so a start value of 0 would hide it.
    float maxX = -1e9f, maxU = 0;
    for (auto& v : image->Triangles()) {
        maxX = std::max(maxX, v.position.x);
        maxU = std::max(maxU, v.uv.x);
    }
    // Vertices are measured from the centre: the left edge is at -100 and 0.3 of the width is 60,
    // which gives -40.
    EXPECT_NEAR(maxX, -100 + 60, 1e-3);
    EXPECT_NEAR(maxU, 0.3f, 1e-5);
}

TEST_F(LayoutTest, RadialFillSweepsClockwiseFromItsOrigin) {
    auto* image = Box("Dial", {500, 500}, {100, 100})->GetComponent<Image>();
    image->type = ImageType::filled;
    image->fillMethod = FillMethod::radial360;
    image->fillOrigin = 2;  // top
    image->fillAmount = 0.25f;
    // Clockwise from the top: the upper right quarter.
    for (auto& v : image->Triangles()) {
        // The small negative bound leaves room for rounding on the axes. A counter-clockwise sweep
        // from the top would give clearly negative x.
        EXPECT_GE(v.position.x, -1e-3);
        EXPECT_GE(v.position.y, -1e-3);
    }
}

TEST_F(LayoutTest, CanvasGroupsMultiplyIntoRendererAlpha) {
    SceneObject* panel = Box("Panel", {500, 500}, {100, 100});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* image = Box("Icon", {0, 0}, {10, 10}, panel)->GetComponent<Image>();
    image->color = {1, 0, 0, 0.8f};
    image->SetAlpha(0.5f);
    // Colour, renderer and group alpha multiply to 0.8 * 0.5 * 0.5 = 0.2; the colour channels stay
    // as they are.
    EXPECT_NEAR(image->DrawColor().a, 0.8f * 0.5f * 0.5f, 1e-6);
    EXPECT_EQ(image->DrawColor().r, 1);
}

TEST_F(LayoutTest, TextRendersAndWrapsAtTheRectangleWidth) {
    SceneObject* o = engine.CreateObject("Label", canvasObject);
    auto* rect = o->AddComponent<RectTransform>();
    rect->sizeDelta = {2000, 100};
    auto* text = o->AddComponent<Text>();
    text->text = "Are you sure you want to reset game progress?";
    text->fontSize = 40;
    glm::vec2 wide = text->RenderedSize(1);
    EXPECT_GT(wide.x, 400);
    EXPECT_LT(wide.y, 80);  // one line
    // Read after the first RenderedSize call, which renders on demand. The number changes with a
    // new rendering, so it shows whether the kept one was used.
    int version = text->Version();
    text->RenderedSize(1);
    EXPECT_EQ(text->Version(), version);  // unchanged text is not rendered again

    // The width alone changes here, and that must be enough to discard the kept rendering.
    rect->sizeDelta = {300, 100};
    glm::vec2 narrow = text->RenderedSize(1);
    EXPECT_LE(narrow.x, 300);
    EXPECT_GT(narrow.y, 2 * wide.y);  // wrapped onto several lines
    EXPECT_NE(text->Version(), version);

    // At twice the pixel scale the image doubles but the size in canvas units holds.
    glm::vec2 sharp = text->RenderedSize(2);
    EXPECT_NEAR(sharp.y, narrow.y, narrow.y * 0.1f);
    // The surface is measured in pixels and RenderedSize in canvas units, hence the factor of 2.
    // One pixel of slack covers rounding.
    EXPECT_NEAR(text->Rendered(2)->h, 2 * sharp.y, 1);

    text->alignment = TextAnchor::upperLeft;
    glm::vec2 origin = text->BlockOrigin({100, 20});
    // The origin is the block's lower left corner, measured from the centre of the 300x100
    // rectangle with y up: x is -150, and y is 50 - 20 = 30. For lowerRight, x is 150 - 100 = 50
    // and y is -50.
    EXPECT_EQ(origin, glm::vec2(-150, 30));
    text->alignment = TextAnchor::lowerRight;
    EXPECT_EQ(text->BlockOrigin({100, 20}), glm::vec2(50, -50));

    // An empty text has no surface at all, so users of Rendered must be ready for null.
    text->text = "";
    EXPECT_EQ(text->Rendered(1), nullptr);
}

}  // namespace
