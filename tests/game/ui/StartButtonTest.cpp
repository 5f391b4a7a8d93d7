// The start button: the swing while held, the snap to the grid in the direction of motion on
// release, the hand-over to the HUD and the lock until a level reset.
#include <cmath>
#include <numbers>

#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Image.h"
#include "game/ui/StartButton.h"

using namespace engine;

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// The phase at which the bar shows p, on the way up (u < pi) or down.
float PhaseOf(float p, bool rising) {
    float u = std::acos(1 - 2 * p);
    return rising ? u : 2 * pi - u;
}

TEST(StartButtonSnap, GoesToTheGridPointInTheDirectionOfMotion) {
    struct Case {
        const char* what;
        float u;
        float expected;
    } cases[] = {
        {"pressed and released in one frame", 0, 0.05f},
        {"top of the swing", pi, 0.95f},
        {"just before the top, rising", pi - 0.02f, 1.0f},
        {"0.63 rising", PhaseOf(0.63f, true), 0.65f},
        {"0.63 falling", PhaseOf(0.63f, false), 0.60f},
        {"nearly empty, falling", 2 * pi - 0.02f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(StartButton::SnapProgress(c.u, 0.05f), c.expected, 1e-4f) << c.what;
}

class StartButtonTest : public HudFixture {
protected:
    StartButtonTest() { Load(); }
    StartButton& Button() { return *Hud().startButton; }
    Image& Bar() { return *Button().progressImage; }
    static constexpr const char* path = "InGame/StartButton";
};

TEST_F(StartButtonTest, BarSwingsWhileHeldWithTheGradientColour) {
    Down(path);
    engine.Frame(frame);  // the press, then the first step of the swing
    Run(0.5);
    float u = Button().unclampedProgress;
    EXPECT_NEAR(u, Button().speed * 31 * static_cast<float>(frame), 1e-3f);
    EXPECT_NEAR(Bar().fillAmount, (1 - std::cos(u)) / 2, 1e-4f);
    Color expected = Button().progressGradient.Evaluate(Bar().fillAmount);
    EXPECT_NEAR(Bar().color.r, expected.r, 1e-4f);
    EXPECT_NEAR(Bar().color.g, expected.g, 1e-4f);
    EXPECT_EQ(Controller().gameState, GameState::beforeStart);  // nothing starts while held
}

TEST_F(StartButtonTest, ReleaseInTheSameFrameSubmitsOneStepAndStartsTheLevel) {
    Preferences::SetFloat("jump_force_level", 1.2f);
    Down(path);
    Up(path);
    engine.Frame(frame);
    EXPECT_EQ(Button().state, StartButton::StartButtonState::released);
    EXPECT_NEAR(Hud().jumpForcePercent, 1.2f * 0.05f, 1e-5f);
    EXPECT_FALSE(Button().canStart);
    EXPECT_EQ(Controller().gameState, GameState::running);
    EXPECT_TRUE(Active("InGame/TopLeft/RestartGroup"));
    EXPECT_FALSE(Active("InGame/TopLeft/MenuButtons"));

    Run(0.2);  // the settling lasts 0.15 s and ends on the target
    EXPECT_FLOAT_EQ(Bar().fillAmount, 0.05f);
    EXPECT_TRUE(Active(path));
    Run(0.35);  // hidden 0.5 s of game time after the submit
    EXPECT_FALSE(Active(path));
    EXPECT_FALSE(Active("InGame/BeforeStart"));  // faded out over 0.3 s
}

TEST_F(StartButtonTest, SecondPressIsLockedUntilTheLevelReset) {
    Down(path);
    engine.Frame(frame);
    Run(0.3);
    Up(path);
    engine.Frame(frame);
    float submitted = Hud().jumpForcePercent;

    Down(path);
    Run(0.2);
    Up(path);
    engine.Frame(frame);
    EXPECT_EQ(Button().state, StartButton::StartButtonState::released);
    EXPECT_FLOAT_EQ(Hud().jumpForcePercent, submitted);

    Run(1);
    ASSERT_FALSE(Active(path));
    Controller().gameState = GameState::beforeStart;
    Hud().LevelReset();
    EXPECT_TRUE(Active(path));
    EXPECT_TRUE(Button().canStart);
    EXPECT_EQ(Button().state, StartButton::StartButtonState::none);
    EXPECT_EQ(Bar().color, (Color{0, 0, 0, 0}));
    EXPECT_FALSE(Active("InGame/TopLeft/RestartGroup"));
    EXPECT_TRUE(Active("InGame/TopLeft/MenuButtons"));

    Down(path);
    Up(path);
    engine.Frame(frame);
    EXPECT_EQ(Controller().gameState, GameState::running);
    EXPECT_NEAR(Hud().jumpForcePercent, 0.05f, 1e-5f);
}

TEST_F(StartButtonTest, ResetStopsThePendingHide) {
    Down(path);
    Up(path);
    engine.Frame(frame);
    Controller().gameState = GameState::beforeStart;
    Hud().LevelReset();
    Run(2.5);  // neither the HUD's 0.5 s hide nor the button's own 2 s one may fire now
    EXPECT_TRUE(Active(path));
}

}  // namespace
