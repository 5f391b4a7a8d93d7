// Input: a scripted file seen frame by frame, SDL's events (mouse, touches, keys), and axes.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/TempFolder.h"

using namespace engine;

namespace {

// Tests input from its sources to what game code reads: script text or SDL events go into the
// input system, whose state is read directly or through the static Input calls made by a component
// during a frame. Presses and releases are visible for one frame, while held keys and pointers
// last until released, so the tests depend on which events arrive before which Frame call. The
// recording test closes the loop by turning a played session back into script text and comparing
// what the component saw.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddSystem(std::make_unique<RenderSystem>(960, 540));  // half the reference size
        input = engine.AddSystem(std::make_unique<InputSystem>());
    }
    Engine engine;
    InputSystem* input = nullptr;
};

// What a component sees during each frame.
struct Seen {
    bool down = false, held = false, up = false;
    glm::vec2 position{0};
    bool leftDown = false, leftHeld = false, leftUp = false, keypad8 = false, back = false;
    float horizontal = 0, vertical = 0;
    // Compares every field exactly, floats included, so a replay must reproduce positions and axes
    // to the last bit.
    bool operator==(const Seen&) const = default;
};

// Takes one snapshot per update, so the index in the vector is the frame number minus one. The
// vector belongs to the test and must be set before the first frame, as OnUpdate uses the pointer
// unchecked.
struct Observer : Component {
    std::vector<Seen>* frames = nullptr;
    void OnUpdate() override {
        // The values fill Seen by position, so their order must match the order of its fields; two
        // swapped bools would still compile.
        frames->push_back({Input::GetPointerDown(0), Input::GetPointer(0), Input::GetPointerUp(0), Input::PointerPosition(),
                           Input::GetKeyDown(Key::Left), Input::GetKey(Key::Left), Input::GetKeyUp(Key::Left),
                           Input::GetKeyDown(Key::Keypad8), Input::GetKeyDown(Key::Escape),
                           Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")});
    }
};

TEST_F(InputTest, ScriptedFileDrivesPointerKeysAndAxesInTheirFrames) {
    test::TempFolder folder;
    std::ofstream(folder.Path() / "run.txt") << "# a tap, then a held key\n"
                                                "2 down 960 540\n"
                                                "3 move 0.25 0.5 normalized\n"
                                                "4 up 0.25 0.5 normalized\n"
                                                "5 key_down Left\n"
                                                "5 key_down W\n"
                                                "6 key_down D   # both ways: no direction\n"
                                                "7 key_up Left\n"
                                                "0.13s key_up D\n"       // frame 8 at 1/60 s each
                                                "0.13s key_down Keypad8\n"
                                                "9 key_down Back\n";
    input->SetScript(InputScript::Load((folder.Path() / "run.txt").string()));
    std::vector<Seen> frames;
    engine.CreateObject("observer")->AddComponent<Observer>()->frames = &frames;
    for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60);
    ASSERT_EQ(frames.size(), 10u);
    // Script frames count from 1, so at(2) reads frames[1].
    auto at = [&](int frame) { return frames[frame - 1]; };

    EXPECT_FALSE(at(1).down || at(1).held);
    // A press counts as held in its own frame, whereas a release in frame 4 already reads as not
    // held.
    EXPECT_TRUE(at(2).down && at(2).held && !at(2).up);
    EXPECT_EQ(at(2).position, glm::vec2(480, 270));  // reference pixels scaled to the output
    EXPECT_TRUE(!at(3).down && at(3).held);
    // Normalized coordinates are fractions of the output: 0.25 * 960 = 240 and 0.5 * 540 = 270.
    EXPECT_EQ(at(3).position, glm::vec2(240, 270));
    EXPECT_TRUE(at(4).up && !at(4).held);
    EXPECT_FALSE(at(5).up || at(5).held);

    EXPECT_TRUE(at(5).leftDown && at(5).leftHeld);
    EXPECT_EQ(at(5).horizontal, -1);
    EXPECT_EQ(at(5).vertical, 1);
    EXPECT_FALSE(at(6).leftDown);
    // Left is still held when D goes down, so -1 and +1 cancel; releasing Left in frame 7 leaves
    // +1.
    EXPECT_EQ(at(6).horizontal, 0);
    EXPECT_TRUE(at(7).leftUp && !at(7).leftHeld);
    EXPECT_EQ(at(7).horizontal, 1);
    // At 1/60 s a frame, seven frames last 0.117 s and eight last 0.133 s, so the events at 0.13 s
    // fall in frame 8.
    EXPECT_EQ(at(8).horizontal, 0);
    EXPECT_TRUE(at(8).keypad8);
    EXPECT_FALSE(at(7).keypad8 || at(9).keypad8);
    EXPECT_TRUE(at(9).back);
    // W is never released, so the axis still holds long after its press.
    EXPECT_EQ(at(10).vertical, 1);
}

TEST_F(InputTest, BadScriptLinesAreLoggedAndSkipped) {
    LogCapture log;
    // The first four lines fail for a missing y, an unknown action, a bad frame number and an
    // unknown key. The fifth is valid and must survive the failures before it.
    InputScript script = InputScript::Parse("1 down 10\n2 jump\nx key_down Left\n3 key_down Nope\n4 up 1 2 finger 1\n");
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_EQ(script.Events()[0].finger, 1);
    for (const char* line : {"Bad input script line 1: 1 down 10", "Bad input script line 2: 2 jump",
                             "Bad input script line 3: x key_down Left", "Bad input script line 4: 3 key_down Nope"})
        EXPECT_TRUE(log.Contains(line)) << line;
    InputScript missing = InputScript::Load("/nonexistent/run.txt");
    EXPECT_TRUE(missing.Events().empty());
    EXPECT_TRUE(log.Contains("Could not read the input script /nonexistent/run.txt"));
}

// Motion and button events use different members of the SDL_Event union, so the type decides which
// one is filled. `which` tells a real mouse from the one SDL derives from touches.
SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion = {type, 0, 0, which, 0, x, y, 0, 0};
    } else {
        e.button.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1, as SDL reports them, not pixels.
SDL_Event Touch(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.key.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

TEST_F(InputTest, RecordedEventsAndFrameTimesReplayTheSameFrames) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);  // SDL's events arrive by the frame's poll, as in a window
    InputRecorder recorder;
    input->SetRecorder(&recorder);
    input->SetScript(InputScript::Parse("2 key_down Keypad8\n"));  // scripted events are recorded too
    std::vector<Seen> played;
    engine.CreateObject("observer")->AddComponent<Observer>()->frames = &played;
    // Uneven times make a replay at a fixed step fail; the recorded text must give back each
    // double exactly.
    const double frameTimes[] = {0.013, 0.021, 0.0166, 0.031, 0.009, 0.017};
    std::vector<std::vector<SDL_Event>> events = {
        {}, {Mouse(SDL_MOUSEBUTTONDOWN, 0, 333, 211)}, {Mouse(SDL_MOUSEMOTION, 0, 101, 77), KeyEvent(SDL_KEYDOWN, SDLK_LEFT)},
        {Touch(SDL_FINGERDOWN, 7, 0.3f, 0.6f)}, {Mouse(SDL_MOUSEBUTTONUP, 0, 101, 77), KeyEvent(SDL_KEYUP, SDLK_LEFT)},
        {Touch(SDL_FINGERUP, 7, 0.3f, 0.6f)}};
    for (int frame = 0; frame < 6; ++frame) {
        recorder.FrameTime(frame + 1, frameTimes[frame]);
        // Events are queued before the frame that polls them, so list index 1 is seen in frame 2.
        // SDL_PushEvent copies the event but takes a non-const pointer, hence the cast.
        for (const SDL_Event& e : events[frame]) SDL_PushEvent(const_cast<SDL_Event*>(&e));
        engine.Frame(frameTimes[frame]);
    }
    SDL_Quit();

    InputScript replay = InputScript::Parse(recorder.Text());
    ASSERT_EQ(replay.FrameTimes().size(), 6u);
    Engine again;
    // The output size matches the fixture's, because the snapshots hold positions in output
    // pixels.
    again.AddSystem(std::make_unique<RenderSystem>(960, 540));
    again.AddSystem(std::make_unique<InputSystem>())->SetScript(replay);
    std::vector<Seen> replayed;
    again.CreateObject("observer")->AddComponent<Observer>()->frames = &replayed;
    // The map is ordered by frame number, so the frames run in their recorded order.
    for (auto [frame, seconds] : replay.FrameTimes()) {
        EXPECT_EQ(seconds, frameTimes[frame - 1]);
        again.Frame(seconds);
    }
    EXPECT_EQ(replayed, played);
    // Equality alone would also hold if no input had arrived in either run, so this checks that
    // the events were really seen.
    EXPECT_TRUE(played[1].down && played[1].keypad8 && played[2].leftDown && played[4].leftUp);
}

TEST_F(InputTest, BadFrameTimeLinesAreLoggedAndSkipped) {
    LogCapture log;
    // Rejected in turn are a time in seconds where a frame number is needed, a negative duration,
    // one of 2 seconds and a trailing word.
    InputScript script = InputScript::Parse("0.5s dt 0.01\n3 dt -1\n4 dt 2\n5 dt 0.01 x\n6 dt 0.02\n");
    EXPECT_EQ(script.FrameTimes(), (std::map<long, double>{{6, 0.02}}));
    for (const char* line : {"Bad input script line 1: 0.5s dt 0.01", "Bad input script line 2: 3 dt -1",
                             "Bad input script line 3: 4 dt 2", "Bad input script line 4: 5 dt 0.01 x"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(InputTest, TouchesAreSeparateFingersAndTheirSyntheticMouseEventsAreDropped) {
    const InputState& state = input->State();
    input->HandleEvent(Touch(SDL_FINGERDOWN, 101, 0.5f, 0.5f));
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID. If this one were kept,
    // a single tap would act as two presses.
    input->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 480, 270));
    input->HandleEvent(Touch(SDL_FINGERDOWN, 202, 0.25f, 0.25f));
    ASSERT_EQ(state.Pointers().size(), 2u);
    EXPECT_EQ(state.Find(0)->position, glm::vec2(480, 270));
    EXPECT_EQ(state.Find(1)->position, glm::vec2(240, 135));

    input->HandleEvent(Touch(SDL_FINGERUP, 101, 0.5f, 0.5f));
    input->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 480, 270));
    engine.Frame(1.0 / 60);  // the lifted finger is gone, the other stays
    ASSERT_EQ(state.Pointers().size(), 1u);
    // The remaining finger keeps id 1 although it is now first in the list, so a lookup by finger
    // must not use the index.
    EXPECT_EQ(state.Pointers()[0].finger, 1);
    input->HandleEvent(Touch(SDL_FINGERDOWN, 303, 0.1f, 0.1f));  // takes the free id
    EXPECT_NE(state.Find(0), nullptr);

    // A real mouse is finger 0 too, when it is free.
    input->HandleEvent(Touch(SDL_FINGERUP, 303, 0.1f, 0.1f));
    // A lifted pointer keeps its id until a frame has passed, so this frame frees id 0 for the
    // mouse.
    engine.Frame(1.0 / 60);
    input->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 0, 10, 20));
    ASSERT_NE(state.Find(0), nullptr);
    EXPECT_TRUE(state.Find(0)->wentDown);
    EXPECT_EQ(state.Find(0)->position, glm::vec2(10, 20));
}

TEST_F(InputTest, KeysIgnoreRepeatsAndAndroidBackIsEscape) {
    const InputState& state = input->State();
    input->HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
    EXPECT_TRUE(state.WentDown(Key::Escape));
    // The frame clears the press but leaves the key held, so a repeat wrongly taken as a new press
    // would show below.
    engine.Frame(1.0 / 60);
    input->HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK, true));
    EXPECT_FALSE(state.WentDown(Key::Escape));
    EXPECT_TRUE(state.Held(Key::Escape));
    input->HandleEvent(KeyEvent(SDL_KEYUP, SDLK_AC_BACK));
    EXPECT_TRUE(state.WentUp(Key::Escape));
    input->HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_KP_9));
    EXPECT_TRUE(state.WentDown(Key::Keypad9));
}

TEST_F(InputTest, AxesPreferKeysOverTheStick) {
    InputState& state = input->State();
    state.SetStick({0.5f, -0.75f});
    EXPECT_EQ(state.AxisRaw("Horizontal"), 0.5f);
    EXPECT_EQ(state.AxisRaw("Vertical"), -0.75f);
    state.KeyDown(Key::A);
    // A held key gives the full -1 and replaces the stick's 0.5 instead of adding to it.
    EXPECT_EQ(state.AxisRaw("Horizontal"), -1);
    state.KeyUp(Key::A);
    // A gamepad's left stick, up being positive, with a dead zone.
    auto stickEvent = [&](Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.caxis.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        input->HandleEvent(e);
    };
    stickEvent(SDL_CONTROLLER_AXIS_LEFTX, 16384);
    // SDL reports up as negative on this axis, so the sign is flipped; the full deflection must
    // give exactly 1.
    stickEvent(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_NEAR(state.AxisRaw("Horizontal"), 0.5f, 1e-3);
    EXPECT_EQ(state.AxisRaw("Vertical"), 1);
    // 3000 of 32767 is about 0.09, which lies inside the dead zone and reads as 0.
    stickEvent(SDL_CONTROLLER_AXIS_LEFTX, 3000);
    EXPECT_EQ(state.AxisRaw("Horizontal"), 0);
    LogCapture log;
    EXPECT_EQ(state.AxisRaw("Sideways"), 0);
    // An unknown axis reads as 0, and asking again must not log a second time, or code that polls
    // it each frame would flood the log.
    EXPECT_EQ(state.AxisRaw("Sideways"), 0);
    EXPECT_EQ(log.Count("Unknown input axis Sideways"), 1);
}

TEST_F(InputTest, WindowCloseQuitsTheEngine) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input->HandleEvent(quit);
    EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
