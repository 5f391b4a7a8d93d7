// Pointer routing: topmost hit, blocked and non-interactable controls, enter and exit,
// drag deltas, one finger per control; and the controls' handlers.
#include <optional>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/render/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// Writes down every pointer event it receives.
struct PointerRecorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IDragHandler,
                         IPointerEnterHandler, IPointerExitHandler {
    std::vector<std::string> events;
    // One entry for each "drag" in `events`, in the same order.
    std::vector<glm::vec2> drags;
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
    void OnDrag(const PointerEventData& e) override {
        events.push_back("drag");
        drags.push_back(e.delta);
    }
    void OnPointerEnter(const PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { events.push_back("exit"); }
};

using Events = std::vector<std::string>;

class EventRoutingTest : public UIFixture {
protected:
    // The listener keeps the pointer to the caller's counter, so the counter must live as long as
    // the button can be clicked. The button is 200 by 100: one centred at x = 500 covers 400..600.
    Button* MakeButton(const char* name, glm::vec2 center, int* clicks, SceneObject* parent = nullptr) {
        SceneObject* o = Box(name, center, {200, 100}, parent);
        auto* button = o->AddComponent<Button>();
        button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
};

TEST_F(EventRoutingTest, TheTopmostHitTakesTheClick) {
    int lower = 0, upper = 0;
    MakeButton("Lower", {500, 500}, &lower);
    MakeButton("Upper", {550, 500}, &upper);  // later sibling: drawn on top
    // Lower covers x 400..600 and Upper 450..650, so 520 lies on both and 420 on Lower alone.
    Tap(At(520, 500));
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
    Tap(At(420, 500));  // only the lower one is here
    EXPECT_EQ(lower, 1);

    // A canvas of a higher sorting order wins over hierarchy order.
    SceneObject* overlayObject = engine.CreateObject("Overlay");
    overlayObject->AddComponent<Canvas>()->sortingOrder = 5;
    overlayObject->AddComponent<RectTransform>();
    int overlay = 0;
    MakeButton("OverlayButton", {500, 500}, &overlay, overlayObject);
    // Still below the overlay's 5, so the overlay button wins at the same point.
    canvas->sortingOrder = 1;
    Tap(At(520, 500));
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(upper, 1);

    // A nested canvas draws with its parent, unless it overrides the sorting.
    SceneObject* popup = engine.CreateObject("Popup", canvasObject);
    Canvas* popupCanvas = popup->AddComponent<Canvas>();
    // Higher than the overlay's 5, but without effect until overrideSorting is set, as the canvas
    // is nested.
    popupCanvas->sortingOrder = 9;
    auto* popupRect = popup->AddComponent<RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the popup over its whole parent, so its
    // button sits at the same screen position as the others.
    popupRect->anchorMin = glm::vec2(0);
    popupRect->anchorMax = glm::vec2(1);
    popupRect->sizeDelta = glm::vec2(0);
    int popped = 0;
    MakeButton("PopupButton", {500, 500}, &popped, popup);
    Tap(At(520, 500));
    EXPECT_EQ(overlay, 2) << "without the override the popup stays under the overlay with its parent";
    popupCanvas->overrideSorting = true;
    Tap(At(520, 500));
    EXPECT_EQ(popped, 1);
    EXPECT_EQ(overlay, 2);
    popup->SetActive(false);
    Tap(At(520, 500));
    EXPECT_EQ(overlay, 3) << "an inactive popup layer takes no hits";
}

TEST_F(EventRoutingTest, ElementsThatTakeNoHitsLetThePointerThrough) {
    int lower = 0;
    MakeButton("Lower", {500, 500}, &lower);
    // Added after the button, so it lies on top, and it covers x 300..700, the whole button
    // included.
    auto* cover = Box("Cover", {500, 500}, {400, 400})->GetComponent<Image>();
    cover->raycastTarget = false;
    Tap(At(500, 500));
    EXPECT_EQ(lower, 1);

    cover->raycastTarget = true;  // an image that takes hits swallows them
    Tap(At(500, 500));
    EXPECT_EQ(lower, 1);

    // raycastTarget is still on here: the group alone is enough to let the pointer through.
    cover->sceneObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(At(500, 500));
    EXPECT_EQ(lower, 2);

    cover->sceneObject().SetActive(false);
    Tap(At(500, 500));
    EXPECT_EQ(lower, 3);
}

TEST_F(EventRoutingTest, InteractableOffStopsTheControlsEvents) {
    int lower = 0, upper = 0;
    MakeButton("Lower", {500, 500}, &lower);
    Button* button = MakeButton("Upper", {500, 500}, &upper);
    button->interactable = false;
    Tap(At(500, 500));
    EXPECT_EQ(upper, 0);
    EXPECT_EQ(lower, 0);  // the disabled button still covers what is below
    EXPECT_FALSE(button->IsPressed());

    button->interactable = true;
    // The button's own flag is on again, so this shows that the group can switch it off by itself.
    // Both must be on for a click.
    button->sceneObject().AddComponent<CanvasGroup>()->interactable = false;
    Tap(At(500, 500));
    EXPECT_EQ(upper, 0);

    button->sceneObject().GetComponent<CanvasGroup>()->interactable = true;
    Tap(At(500, 500));
    EXPECT_EQ(upper, 1);
}

// A covers x 200..400 and B 700..900. The press belongs to A and the release happens over B, so
// neither gets a click.
TEST_F(EventRoutingTest, ClickNeedsTheReleaseOverTheSameControl) {
    int a = 0, b = 0;
    MakeButton("A", {300, 500}, &a);
    MakeButton("B", {800, 500}, &b);
    Pointer(PointerPhase::down, At(300, 500));
    Pointer(PointerPhase::move, At(800, 500));
    Pointer(PointerPhase::up, At(800, 500));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(EventRoutingTest, EnterAndExitOnCrossingAndDragDeltas) {
    SceneObject* o = Box("Pad", {500, 500}, {200, 200});
    auto* recorder = o->AddComponent<PointerRecorder>();
    // Starts outside the pad, which covers 400..600 both ways, so that the next move crosses its
    // edge.
    Pointer(PointerPhase::move, At(100, 100));
    Pointer(PointerPhase::move, At(480, 500));
    Pointer(PointerPhase::move, At(490, 500));  // still inside: no second enter
    EXPECT_EQ(recorder->events, (Events{"enter"}));

    Pointer(PointerPhase::down, At(490, 500));
    Pointer(PointerPhase::move, At(500, 520));
    Pointer(PointerPhase::move, At(900, 520));  // out of the pad: the drag goes on
    Pointer(PointerPhase::up, At(900, 520));
    // The move to x = 900 leaves the pad, and its exit arrives before its drag. The release still
    // goes to the pad that was pressed, but gives no click because it happens outside.
    EXPECT_EQ(recorder->events, (Events{"enter", "down", "drag", "exit", "drag", "up"}));
    ASSERT_EQ(recorder->drags.size(), 2u);
    // From (490, 500) to (500, 520) is 10 right and 20 up. Up is negative on the screen, hence
    // -20.
    EXPECT_EQ(recorder->drags[0], glm::vec2(10, -20));  // screen pixels, y down
    EXPECT_EQ(recorder->drags[1], glm::vec2(400, 0));

    // A finger enters on touch and leaves when lifted.
    recorder->events.clear();
    Pointer(PointerPhase::down, At(500, 500), 3);
    Pointer(PointerPhase::up, At(500, 500), 3);
    // Lifting alone leaves the finger inside; the exit comes from this phase.
    Pointer(PointerPhase::leave, At(500, 500), 3);
    EXPECT_EQ(recorder->events, (Events{"enter", "down", "up", "click", "exit"}));
}

// Hovering is tracked for each finger, but a press belongs to the one that made it. Finger 2
// therefore brings an enter and an exit, while its down, move and up give no event.
TEST_F(EventRoutingTest, OneFingerPerControl) {
    SceneObject* o = Box("Pad", {500, 500}, {200, 200});
    auto* recorder = o->AddComponent<PointerRecorder>();
    Pointer(PointerPhase::down, At(500, 500), 1);
    Pointer(PointerPhase::down, At(520, 500), 2);  // second finger on the held control
    Pointer(PointerPhase::move, At(540, 500), 2);
    Pointer(PointerPhase::up, At(540, 500), 2);
    Pointer(PointerPhase::leave, At(540, 500), 2);
    Pointer(PointerPhase::move, At(510, 500), 1);
    Pointer(PointerPhase::up, At(510, 500), 1);
    // The second finger only hovers; the press, drag and click are the first finger's.
    EXPECT_EQ(recorder->events, (Events{"enter", "down", "enter", "exit", "drag", "up", "click"}));

    // Once released, another finger may take it.
    recorder->events.clear();
    // Finger 1 has been lifted but has sent no leave. The control is free all the same, since the
    // release ends the hold.
    Pointer(PointerPhase::down, At(500, 500), 2);
    EXPECT_EQ(recorder->events, (Events{"enter", "down"}));
}

// Feed only queues, and the frame then handles the events in order. The Pointer helper of the
// other tests takes effect at once, which is why they can check without running a frame.
TEST_F(EventRoutingTest, QueuedPointersArriveAtTheNextFrame) {
    int clicks = 0;
    MakeButton("Button", {500, 500}, &clicks);
    events->Feed({0, PointerPhase::down, At(500, 500)});
    events->Feed({0, PointerPhase::up, At(500, 500)});
    EXPECT_EQ(clicks, 0);
    engine.Frame(0.02);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, ButtonTintsItsGraphicWhenPressedAndDisabled) {
    int clicks = 0;
    Button* button = MakeButton("Button", {500, 500}, &clicks);
    engine.Frame(0.02);
    auto* image = button->sceneObject().GetComponent<Image>();
    Pointer(PointerPhase::down, At(500, 500), 1);
    EXPECT_EQ(image->tint, button->pressedColor);
    Pointer(PointerPhase::up, At(500, 500), 1);
    // Without this the finger would still count as being over the button when the normal colour is
    // checked.
    Pointer(PointerPhase::leave, At(500, 500), 1);
    EXPECT_EQ(image->tint, button->normalColor);
    button->interactable = false;
    // `interactable` is a plain field, so the button can notice the change only when a frame runs.
    // Press and release change the tint at once.
    engine.Frame(0.02);
    EXPECT_EQ(image->tint, button->disabledColor);
}

TEST_F(EventRoutingTest, SliderFollowsPressAndDragAndTellsItsHandler) {
    SceneObject* o = Box("Volume", {960, 540}, {400, 40});  // x from 760 to 1160
    auto* slider = o->AddComponent<Slider>();
    // Has no size of its own: the slider shows its value by moving the fill's anchors.
    SceneObject* fill = Box("Fill", {0, 0}, {0, 0}, o);
    slider->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    engine.Frame(0.02);

    Pointer(PointerPhase::down, At(860, 540));
    // (860 - 760) / 400 = 0.25, and the drag to 1060 gives 300 / 400 = 0.75. The height of the
    // pointer does not matter.
    EXPECT_NEAR(slider->value, 0.25f, 1e-4);
    Pointer(PointerPhase::move, At(1060, 560));
    EXPECT_NEAR(slider->value, 0.75f, 1e-4);
    EXPECT_NEAR(slider->fillRect->anchorMax.x, 0.75f, 1e-4);
    // 740 / 400 would be 1.85, and the value is held at 1.
    Pointer(PointerPhase::move, At(1500, 560));  // past the end
    Pointer(PointerPhase::up, At(1500, 560));
    EXPECT_EQ(slider->value, 1);
    // 0.25, 0.75 and 1: the release adds no further call.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[1], 0.75f, 1e-4);

    slider->SetValue(0.5f, false);  // set from code without telling
    EXPECT_EQ(values.size(), 3u);
    slider->SetValue(0.5f);  // unchanged: nothing to tell
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(EventRoutingTest, ToggleFlipsShowsItsCheckMarkAndTellsItsHandler) {
    SceneObject* o = Box("Blood", {500, 500}, {80, 80});
    auto* toggle = o->AddComponent<Toggle>();
    auto* check = Box("Check", {0, 0}, {60, 60}, o)->GetComponent<Image>();
    // The mark lies over the middle of the toggle, where the taps land. With hits off, they reach
    // the toggle's own image.
    check->raycastTarget = false;
    toggle->graphic = check;
    std::vector<bool> values;
    toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    engine.Frame(0.02);
    // A new toggle is on, so the first tap switches it off. Showing this first state does not call
    // the listener, as the two values at the end prove.
    EXPECT_TRUE(check->Enabled());

    Tap(At(500, 500));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->Enabled());
    Tap(At(500, 500));
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->Enabled());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST_F(EventRoutingTest, ScrollListDragsGlidesAndStopsAtItsEnds) {
    SceneObject* viewport = Box("Viewport", {500, 500}, {300, 300});
    auto* scroll = viewport->AddComponent<ScrollRect>();
    SceneObject* content = Box("Content", {0, 0}, {300, 1200}, viewport);
    auto* contentRect = content->GetComponent<RectTransform>();
    // With anchors and pivot at the top, anchoredPosition.y is how far the list has been pushed
    // up: 0 shows its top, and 1200 - 300 = 900 its bottom.
    contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = {0.5f, 1};  // top
    contentRect->anchoredPosition = {0, 0};
    scroll->content = contentRect;
    engine.Frame(0.02);

    Pointer(PointerPhase::down, At(500, 500));
    for (int i = 1; i <= 5; ++i) {
        // Time has to pass between the moves, as the speed of the glide comes from distance over
        // time.
        engine.Frame(0.02);
        Pointer(PointerPhase::move, At(510, 500 + 20.0f * i));  // up 20 a frame
    }
    // Five moves of 20. The 10 sideways are dropped.
    EXPECT_NEAR(contentRect->anchoredPosition.y, 100, 1e-3);
    EXPECT_EQ(contentRect->anchoredPosition.x, 0);  // vertical only
    Pointer(PointerPhase::up, At(510, 600));
    EXPECT_GT(scroll->velocity.y, 0);

    engine.Frame(0.02);
    float afterOne = contentRect->anchoredPosition.y;
    EXPECT_GT(afterOne, 100);  // glides on
    // 300 frames are 6 seconds, ample for the glide to die out.
    for (int i = 0; i < 300; ++i) engine.Frame(0.02);
    EXPECT_EQ(scroll->velocity.y, 0);  // slowed to a stop
    float rest = contentRect->anchoredPosition.y;
    // Short of the end at 900, so the list stopped by slowing down and not by reaching its limit.
    EXPECT_LT(rest, 900);

    // Dragging far down stops with the top of the list at the top of the view.
    Pointer(PointerPhase::down, At(500, 500));
    engine.Frame(0.02);
    // 3500 down, far more than the list has moved, so it stops at 0.
    Pointer(PointerPhase::move, At(500, -3000));
    EXPECT_NEAR(contentRect->anchoredPosition.y, 0, 1e-3);
    Pointer(PointerPhase::move, At(500, 5000));  // and far up, the bottom at the bottom
    EXPECT_NEAR(contentRect->anchoredPosition.y, 900, 1e-3);
}

}  // namespace

namespace {

// Touches a finger down and up in the frame's input phase, after the input system has polled.
struct FingerTapper : EngineSystem {
    InputSystem* input = nullptr;
    // Set by the test to ask for one tap, and empty otherwise.
    std::optional<glm::vec2> tapAt;
    void BeginFrame() override {
        if (!tapAt) return;
        // Down and up fall in the same frame, so this also checks that a tap shorter than a frame
        // is not lost.
        input->State().PointerDown(2, *tapAt);
        input->State().PointerUp(2, *tapAt);
        // Without this the tap would repeat every frame, and the last check of the test would
        // fail.
        tapAt.reset();
    }
};

// Runs the whole path from the input state to a component's handlers, with no render system. The
// systems are added in the order the data flows: input, the tapper that adds touches to it, then
// the event system that reads them.
TEST(EventSystemInput, TheFramesPointersComeFromInput) {
    Engine engine;
    // There is no render system here to give the screen its size, so it is set by hand. (960, 540)
    // is then its centre and hits the pad.
    Canvas::SetScreenSize({1920, 1080});
    auto* input = engine.AddSystem(std::make_unique<InputSystem>());
    auto* tapper = engine.AddSystem(std::make_unique<FingerTapper>());
    tapper->input = input;
    engine.AddSystem(std::make_unique<EventSystem>());
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    SceneObject* o = engine.CreateObject("Pad", canvas);
    o->AddComponent<RectTransform>()->sizeDelta = {200, 200};  // centred on the screen
    o->AddComponent<Image>();
    auto* recorder = o->AddComponent<PointerRecorder>();
    engine.Frame(0.02);
    tapper->tapAt = glm::vec2(960, 540);
    engine.Frame(0.02);
    // The tapper never sends a leave: the exit follows from the finger being lifted.
    EXPECT_EQ(recorder->events, (Events{"enter", "down", "up", "click", "exit"}));
    engine.Frame(0.02);  // the finger is gone: nothing more
    EXPECT_EQ(recorder->events.size(), 5u);
}

}  // namespace
