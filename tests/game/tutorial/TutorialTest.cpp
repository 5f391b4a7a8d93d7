// The tutorial's steps on the shipped TutorialLevel: target zones in and out of order, the skip
// dialog's answers and the delayed reward, the stunt step's money and its cells, the default
// stunt that unblocks the launch, one cursor form at a time, the tooltip line that reaches its
// dot, and zones that ignore bodies outside their mask.
#include <nlohmann/json.hpp>

#include "tests/LevelFixture.h"

#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Economy.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/shops/StuntShop.h"
#include "game/tutorial/TargetReach.h"
#include "game/tutorial/TutorialCursor.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialTooltip.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/StartButton.h"

using engine::Preferences;
using S = TutorialManager::TutorialState;

namespace {

// Each test begins one second into a freshly loaded tutorial level with local analytics installed.
// From there it drives TutorialManager by calling its event handlers, or from outside through
// pointer events and falling bodies. Zone tests must first run StartFirstJump or hold the start
// button, since zones advance just the launch steps. Results are read from the manager's state,
// the money, the preferences and the queued analytics events.
class TutorialTest : public LevelFixture {
protected:
    TutorialTest() {
        engine::Canvas::SetScreenSize({1920, 1080});
        // The analytics are installed before the level loads, so no event of the tutorial can be
        // sent before there is a queue to hold it.
        NAnalytics::InstallSdk(std::make_unique<LocalAnalytics>(LocalAnalytics::Config{}));
        Preferences::SetInt("NoAds", 1);
        Load("TutorialLevel");
        Run(1);
    }
    // Installing null removes this test's analytics, so the next test doesn't inherit its queue.
    ~TutorialTest() override { NAnalytics::InstallSdk(nullptr); }

    void Run(double seconds) {
        // The small margin absorbs rounding in the summed frame times. Without it a sum that ends
        // just short of the target would run one frame too many.
        for (double t = 0; t < seconds - 1e-9; t += frame) engine.Frame(frame);
    }
    TutorialManager& Tutorial() { return *TutorialManager::instance; }
    // A hidden or missing control fails here, but the assertion leaves only this helper and the
    // test continues.
    void Tap(engine::SceneObject* object) {
        ASSERT_TRUE(object && object->ActiveInHierarchy());
        glm::vec2 at = object->GetComponent<engine::RectTransform>()->ScreenBounds().Center();
        auto* events = engine.GetSystem<engine::EventSystem>();
        events->Process({1, engine::PointerPhase::down, at});
        events->Process({1, engine::PointerPhase::up, at});
        // The leave event ends the touch completely, so pointer 1 starts afresh at the next tap.
        events->Process({1, engine::PointerPhase::leave, at});
    }
    std::vector<int> Scores() {
        std::vector<int> scores;
        // The queue is read in order and other kinds of event are skipped, so the result shows
        // both which steps were reported and in what sequence.
        for (const auto& e : NAnalytics::Sdk().Queue().Events()) {
            auto event = nlohmann::json::parse(e.line);
            if (event["kind"] == "progression") scores.push_back(event["score"].get<int>());
        }
        return scores;
    }
    // The run start of the first launch, as the event bus delivers it.
    void StartFirstJump() {
        // OnStartRunning brings the tutorial into firstJump, and OnJumpClickOK then confirms that
        // step's tip. The order matters because the confirmation belongs to the step just entered.
        Tutorial().OnStartRunning();
        Tutorial().OnJumpClickOK();
        Run(0.1);
    }
    // In the skip dialog index 0 is No and index 1 is Yes. A window must be open when this is
    // called.
    engine::Button& DialogButton(size_t i) { return *DialogWindowsController::instance->currentWindow->buttons[i].button; }
};

struct ZoneCase {
    std::vector<int32_t> entered;
    S expected;
    // The same list serves the failure text and the test name, which differ in the separator:
    // zones 2 and 1 become "2, 1" or "2_1". Test names can't hold commas or spaces.
    std::string Zones(const char* separator) const {
        std::string zones;
        for (int32_t id : entered) zones += (zones.empty() ? "" : separator) + std::to_string(id);
        return zones;
    }
    // GoogleTest finds this friend by argument lookup and prints it in place of the raw bytes of
    // the parameter.
    friend void PrintTo(const ZoneCase& c, std::ostream* out) {
        *out << "zones " << c.Zones(", ") << " end in step " << static_cast<int>(c.expected);
    }
};

class TargetZoneTest : public TutorialTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(TargetZoneTest, OnlyTheZoneTheStepWaitsForAdvancesIt) {
    StartFirstJump();
    // For zones 0, 0, 2 the first 0 moves firstJump to secondJump. The second 0 is already done
    // and 2 comes too early, since that step waits for 1, so the state stays at secondJump.
    for (int32_t id : GetParam().entered) Tutorial().SendTargetReach(id);
    EXPECT_EQ(Tutorial().state, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, TargetZoneTest,
                         ::testing::Values(ZoneCase{{1}, S::firstJump}, ZoneCase{{2, 1}, S::firstJump},
                                           ZoneCase{{1, 0}, S::secondJump}, ZoneCase{{0, 0, 2}, S::secondJump},
                                           ZoneCase{{0, 1}, S::thirdJump}, ZoneCase{{0, 1, 2}, S::rotationButtons},
                                           ZoneCase{{0, 1, 2, 0, 1, 2}, S::rotationButtons}),
                         [](const auto& info) { return "zones_" + info.param.Zones("_"); });

// A hand's hold of the start button is no frame-exact thing: each launch step's zone takes a
// band of holds around the charge it asks for (a fifth of a second and more), measured on the
// shipped level. The step is set directly so that every throw starts from the same run.
struct HoldCase {
    S step;
    int holdFrames;
    friend void PrintTo(const HoldCase& c, std::ostream* out) {
        *out << "step " << static_cast<int>(c.step) << " hold " << c.holdFrames;
    }
};

class ZoneHoldTest : public TutorialTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(ZoneHoldTest, AHoldInTheStepsBandReachesItsZone) {
    glm::vec2 at = GameCanvas::instance->sceneObject().FindChild("InGame/StartButton")->GetComponent<engine::RectTransform>()->ScreenBounds().Center();
    auto* events = engine.GetSystem<engine::EventSystem>();
    events->Process({1, engine::PointerPhase::down, at});
    // The button stays pressed while these frames run, so the number of frames is the length of
    // the hold and sets the charge of the throw.
    for (int i = 0; i < GetParam().holdFrames; ++i) engine.Frame(frame);
    events->Process({1, engine::PointerPhase::up, at});
    events->Process({1, engine::PointerPhase::leave, at});
    Run(0.2);
    // A real start leads to firstJump whatever the hold was. The check makes sure the throw began
    // before the step is replaced below.
    ASSERT_EQ(Tutorial().state, S::firstJump);
    Tutorial().state = GetParam().step;
    Tutorial().OnJumpClickOK();
    // The launch steps have consecutive numbers, so the next one is found by adding 1. Inserting a
    // step between them would break this.
    S next = static_cast<S>(static_cast<int>(GetParam().step) + 1);
    bool reached = false;
    // The loop ends as soon as the zone is reached. Fifteen seconds is the limit for a throw that
    // misses.
    for (double t = 0; t < 15 && !reached; t += frame) {
        engine.Frame(frame);
        reached = Tutorial().state == next;
    }
    EXPECT_TRUE(reached);
}

// Half a ring (the launch tip's advice) and less for the near zone, about three quarters for
// the middle one, a full ring for the far one.
INSTANTIATE_TEST_SUITE_P(Holds, ZoneHoldTest,
                         ::testing::Values(HoldCase{S::firstJump, 22}, HoldCase{S::firstJump, 28},
                                           HoldCase{S::firstJump, 33}, HoldCase{S::secondJump, 37},
                                           HoldCase{S::secondJump, 42}, HoldCase{S::secondJump, 46},
                                           HoldCase{S::thirdJump, 52}, HoldCase{S::thirdJump, 62},
                                           HoldCase{S::thirdJump, 70}),
                         [](const auto& info) {
                             // Zones count from 0 and firstJump waits for zone 0, so the step's
                             // number less one gives the zone. The hold length keeps names within
                             // one zone unique.
                             return "zone" + std::to_string(static_cast<int>(info.param.step) - 1) + "_hold" +
                                    std::to_string(info.param.holdFrames);
                         });

TEST_F(TutorialTest, EachStepLeftIsReportedInOrder) {
    StartFirstJump();
    for (int32_t id : {0, 1, 2}) Tutorial().SendTargetReach(id);
    // The start and three zones leave four steps, so there are four scores. A repeated or swapped
    // report would change the list.
    EXPECT_EQ(Scores(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(Tutorial().smcTarget->ActiveSelf()) << "the demonstration ends with the launch steps";
}

TEST_F(TutorialTest, SkipYesPaysHalfASecondLaterAndShowsTheEndMenuNoChangesNothing) {
    StartFirstJump();
    int32_t before = Economy::money();
    Tap(Tutorial().tutorialSkipButton.get());
    Run(0.3);
    // After No the test waits a full second, longer than the reward's delay, so a payment started
    // by mistake would show.
    Tap(&DialogButton(0).sceneObject());  // No
    Run(1);
    EXPECT_EQ(Tutorial().state, S::firstJump);
    EXPECT_EQ(Economy::money(), before);
    EXPECT_FALSE(Tutorial().tutorialEndMenu->ActiveSelf());

    Tap(Tutorial().tutorialSkipButton.get());
    Run(0.3);
    Tap(&DialogButton(1).sceneObject());  // Yes
    EXPECT_EQ(Tutorial().state, S::end);
    // The two waits bracket the delay: 0.45 s is still too early, and 0.55 s in total is past the
    // half second.
    Run(0.45);
    EXPECT_EQ(Economy::money(), before) << "not yet";
    Run(0.1);
    EXPECT_EQ(Economy::money(), before + 1500);
    EXPECT_TRUE(Tutorial().tutorialEndMenu->ActiveInHierarchy());
    EXPECT_FALSE(Tutorial().tutorialSkipButton->ActiveSelf());
    // The declined dialog adds no score. A single 8 follows the report for firstJump, and the
    // steps passed over report nothing.
    EXPECT_EQ(Scores(), (std::vector<int>{0, 1, 8}));
    EXPECT_EQ(Preferences::GetInt("tutorialPassed", 0), 0) << "only the end menu's button marks it passed";
}

TEST_F(TutorialTest, TheBackKeyOnThePaidEndMenuPassesTheTutorialLikeItsButton) {
    StartFirstJump();
    // The end is shown directly, without the skip dialog, so this test depends on the paid end
    // menu alone.
    Tutorial().ShowTutorialEnd();
    Run(0.6);  // the reward is paid
    KeyEventHandler::instance()->FireCloseEvent();
    // The scene change is visible after one more frame, so the active scene can't be checked
    // straight after the key.
    engine.Frame(frame);
    EXPECT_EQ(Preferences::GetInt("tutorialPassed", 0), 1);
    EXPECT_EQ(engine.ActiveScene().name, "main_menu");
}

TEST_F(TutorialTest, TheFreeDropSetsTheMoneyToExactly1000AndOnlyTheNextCellAccepts) {
    auto& shop = *Tutorial().stuntsMenu;
    // The flags come in cell order, so one vector comparison checks which cell accepts and that
    // the other two don't.
    auto hoverable = [&] {
        std::vector<bool> flags;
        for (const auto& cell : Tutorial().stuntDropHotkeys) flags.push_back(cell->canBeHovered);
        return flags;
    };
    // Amounts below, just below and above 1000 show that the drop sets the money and doesn't add
    // to it: 5000 is brought down to 1000 as well.
    for (int32_t money : {0, 999, 5000}) {
        Economy::money(money);
        // Opening the menu puts the stunt step back to its first cell, which lets each pass of the
        // loop start alike. It also blocks closing the shop.
        Tutorial().OnCanvasMenuOpened(1);
        EXPECT_EQ(hoverable(), (std::vector<bool>{true, false, false}));
        EXPECT_FALSE(shop.canCloseMenu);
        Tutorial().OnStuntDropped("star");
        EXPECT_EQ(Economy::money(), 1000) << "from " << money;
        // The drop hands acceptance on from the first cell to the second, so the same cell can't
        // take another stunt.
        EXPECT_EQ(hoverable(), (std::vector<bool>{false, true, false}));
    }
    Tutorial().OnStuntBuyDialogOpened();
    EXPECT_FALSE(shop.canCloseMenu) << "the shop stays open until the purchase";
    Tutorial().OnStuntPurchased("frontflip");
    EXPECT_TRUE(shop.canCloseMenu);
}

TEST_F(TutorialTest, OnlyFrontflipAsTheDefaultStuntUnblocksTheLaunch) {
    StartButton& start = *Tutorial().startButton;
    for (const char* name : {"star", "", "backflip"}) {
        Tutorial().OnSetDefaultStunt(name);
        EXPECT_FALSE(start.canStart) << name;
    }
    Tutorial().OnSetDefaultStunt("frontflip");
    EXPECT_TRUE(start.canStart);
    // Choosing another stunt afterwards blocks the launch again, so the permission follows the
    // current default and isn't kept once granted.
    Tutorial().OnSetDefaultStunt("star");
    EXPECT_FALSE(start.canStart);
}

TEST_F(TutorialTest, ExactlyOneCursorFormShowsAtATime) {
    TutorialCursor& cursor = *Tutorial().cursor;
    // The order of this list matches the state numbers: 0 hand, 1 point, 2 click, 3 grab. The
    // comparison of k with the state relies on it.
    const std::vector<engine::SceneObject*> forms{cursor.handCursor.get(), cursor.pointCursor.get(),
                                                  cursor.clickCursor.get(), cursor.grabCursor.get()};
    // The sequence goes back to 1 and 0, so a form that was hidden earlier must be able to return.
    for (int32_t state : {0, 1, 2, 3, 1, 0}) {
        Tutorial().ActivateCursor(state);
        for (size_t k = 0; k < forms.size(); ++k) EXPECT_EQ(forms[k]->ActiveSelf(), static_cast<int32_t>(k) == state);
        EXPECT_TRUE(cursor.sceneObject().ActiveSelf());
    }
    // A negative state hides the cursor object as a whole instead of choosing a form.
    Tutorial().ActivateCursor(-1);
    EXPECT_FALSE(cursor.sceneObject().ActiveSelf());
    cursor.SetNullCursor();
    cursor.SetPointCursor();
    for (size_t k = 0; k < forms.size(); ++k) EXPECT_EQ(forms[k]->ActiveSelf(), k == 1);
}

TEST_F(TutorialTest, AStepLeavesOnlyItsOwnControlsUsable) {
    const auto& rotate = Tutorial().rotateButtons;
    // The second argument names the exceptions: everything else is set to false, while the two
    // rotate buttons stay usable.
    Tutorial().ActivateAllInteractables(false, rotate);
    int usable = 0;
    for (auto* s : GameCanvas::instance->inGameGroup->GetComponentsInChildren<engine::Selectable>(true)) {
        bool isRotate = s == rotate[0].get() || s == rotate[1].get();
        EXPECT_EQ(s->interactable, isRotate) << s->sceneObject().name;
        usable += s->interactable;
    }
    // The loop alone would also pass if the rotate buttons weren't found in the group. The count
    // proves that both were visited.
    EXPECT_EQ(usable, 2);
}

TEST_F(TutorialTest, TheTooltipLineReachesItsDotInTheSameFrame) {
    auto* tooltip = Tutorial().sceneObject().FindChild("Canvas/StartTip/Line")->GetComponent<TutorialTooltip>();
    for (glm::vec2 dot : {glm::vec2(-500, 120), glm::vec2(-900, -300), glm::vec2(-300, 400)}) {
        // The dot moves and just one frame follows, so the line must be recomputed in that frame
        // and can't lag behind by one.
        tooltip->targetStickConnectedAnchor = dot;
        engine.Frame(frame);
        const engine::RectTransform& stick = *tooltip->targetStick;
        // The stick's local x axis runs along the line, so the point at its full width is the far
        // end. Mapping it to the screen includes rotation and scale.
        glm::vec2 farEnd = engine::Apply2D(stick.LocalToScreen(), glm::vec2(stick.Size().x, 0));
        glm::vec2 dotCenter = tooltip->targetCircle->ScreenBounds().Center();
        EXPECT_NEAR(glm::distance(farEnd, dotCenter), 0, 1.0f) << dot.x << " " << dot.y;
    }
}

TEST_F(TutorialTest, ALineOfAPanelThatWasHiddenReachesItsDotOnceShown) {
    // The rotation hint sits scaled to nothing until its guide state shows it.
    Tutorial().anim->Play("rotationButtons");
    // The guide state gets half a second to scale the hint up, because a line measured at zero
    // scale would have no length on screen.
    Run(0.5);
    auto* tooltip = Tutorial().sceneObject().FindChild("Canvas/RotationTip/LeftLine")->GetComponent<TutorialTooltip>();
    // The dot isn't moved here, so the line has to become right through the panel's growing alone.
    const engine::RectTransform& stick = *tooltip->targetStick;
    glm::vec2 farEnd = engine::Apply2D(stick.LocalToScreen(), glm::vec2(stick.Size().x, 0));
    EXPECT_NEAR(glm::distance(farEnd, tooltip->targetCircle->ScreenBounds().Center()), 0, 1.0f);
}

TEST_F(TutorialTest, AZoneCountsOnlyBodiesInItsMask) {
    StartFirstJump();
    auto drop = [&](const char* layer) {
        engine::SceneObject* ball = engine.CreateObject(std::string("ball ") + layer);
        // The layer is set before the body and the collider are added, so they never exist in the
        // wrong layer.
        ball->layer = engine::Layers::NameToLayer(layer);
        ball->transform.SetPosition({13, 1.5f, 0});  // above zone 0
        ball->AddComponent<engine::Rigidbody>();
        ball->AddComponent<engine::CircleCollider>()->radius = 0.2f;
        // One second gives the ball time to fall from its start height into the zone below.
        Run(1);
    };
    drop("Default");
    // The state is still firstJump after a body in the wrong layer fell through, so the later
    // advance can be credited to the PlayerLimb ball, which is dropped at the same place.
    EXPECT_EQ(Tutorial().state, S::firstJump);
    drop("PlayerLimb");
    EXPECT_EQ(Tutorial().state, S::secondJump);
}

}  // namespace
