// Dialog windows from the shipped template: one- and two-button rows, labels and colours,
// only the clicked button's action, run after the window starts hiding.
#include <string>
#include <vector>

#include "GameUIFixture.h"
#include "engine/audio/AudioSource.h"
#include "game/camera_sound/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "tests/TempFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/DialogWindowsController.h"

using namespace engine;

namespace {

// Opens dialogs through the controller, or by failing saves, and checks what the player would see
// and touch: texts, colours, the row of buttons and whether the dialog is active. The constructor
// puts the template straight into the engine, so these tests need no level. A dialog fades in
// while Run passes time, starts hiding at a tap and is inactive after a further Run. Window() and
// Dialog() read the controller's current window afresh at each call.
class DialogWindowTest : public GameUIFixture {
protected:
    DialogWindowTest() {
        engine.AddSystem(std::make_unique<EventSystem>());
        canvas = SceneBuilder::Instantiate(TemplateRef{"UI/DialogWindow"});
        engine.Frame(frame);
    }
    DialogWindow& Window() { return *DialogWindowsController::instance->currentWindow; }
    SceneObject& Dialog() { return *Window().dialogWindow; }
    glm::vec2 CenterOf(const VariantButton& b) { return b.button->sceneObject().GetComponent<RectTransform>()->ScreenBounds().Center(); }
    static uint64_t Players() { return SoundManager::SoundsPlayed(); }

    SceneObject* canvas = nullptr;
};

TEST_F(DialogWindowTest, TwoButtonDialogRunsOnlyTheClickedActionAfterHiding) {
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(DialogWindowsController::instance);
    EXPECT_FALSE(Dialog().ActiveSelf());
    auto* controller = DialogWindowsController::instance.get();
    std::vector<std::string> ran;
    // Starts outside the range of an alpha; the check of ran below shows that the action has
    // replaced it.
    float windowAlphaAtAction = -1;
    auto* windowImage = Dialog().FindChild("Window")->GetComponent<Image>();
    // Each entry holds the action, the label, the label's colour and the colour of the button's
    // image, in that order.
    std::vector<VBS> buttons{
        {[&] { ran.push_back("No"); }, "No", Color::FromBytes(223, 62, 62), controller->standartButtonColor},
        {[&] {
             ran.push_back("Yes");
             windowAlphaAtAction = windowImage->GetAlpha();
         },
         "Yes", Color::FromBytes(201, 223, 62), controller->standartButtonColor}};
    controller->CreateWindow("Are you sure you want to reset game progress?", 2, buttons);
    EXPECT_EQ(Players(), 1u);  // the woosh
    EXPECT_TRUE(Dialog().ActiveSelf());
    EXPECT_EQ(Window().dialogText->text, "Are you sure you want to reset game progress?");
    ASSERT_EQ(Window().buttons.size(), 2u);
    EXPECT_EQ(Window().buttons[0].buttonText->text, "No");
    EXPECT_EQ(Window().buttons[1].buttonText->text, "Yes");
    EXPECT_EQ(Window().buttons[0].buttonText->color, Color::FromBytes(223, 62, 62));
    EXPECT_EQ(Window().buttons[1].buttonImage->color, controller->standartButtonColor);
    Run(0.25);
    EXPECT_EQ(windowImage->GetAlpha(), 1);

    // The buttons sit side by side, "No" on the left.
    glm::vec2 no = CenterOf(Window().buttons[0]), yes = CenterOf(Window().buttons[1]);
    EXPECT_LT(no.x, yes.x);
    // Tap runs no frame, so the click itself has to start the fade, lower the alpha and then run
    // the action. Both centres were copied beforehand because the row goes away with the hiding.
    Tap(yes);
    EXPECT_EQ(ran, (std::vector<std::string>{"Yes"}));
    EXPECT_LT(windowAlphaAtAction, 1);  // already fading out when the action ran
    EXPECT_EQ(Players(), 2u);           // and the click
    engine.Frame(frame);
    Tap(no);  // the row is gone: nothing more runs
    Run(0.35);
    EXPECT_EQ(ran, (std::vector<std::string>{"Yes"}));
    EXPECT_FALSE(Dialog().ActiveSelf());
    EXPECT_TRUE(Window().buttonsRoot->Children().empty());
}

TEST_F(DialogWindowTest, FailedSaveIsToldOnceInADialog) {
    test::TempFolder temp;
    // A plain file sits where the store's parent folder would have to be, so nothing can be
    // created below it.
    test::WriteBytes(temp.Path() / "plain", "x");
    Preferences::Open(temp.Path() / "plain" / "data");  // a folder that can not be made: every save fails
    Preferences::SetInt("money", 10);
    for (int save = 0; save < 3; ++save) {
        Preferences::Save();
        // Flushing and then running a frame gives each of the three failures its own chance to
        // open a dialog.
        Preferences::Flush();
        engine.Frame(frame);
    }
    EXPECT_TRUE(Dialog().ActiveSelf());
    EXPECT_EQ(Window().dialogText->text,
              "Your progress could not be saved. Free some space on the device and try again.");
    EXPECT_EQ(Window().buttons.size(), 1u);
    // The store is static, so it goes back to memory before temp goes out of scope.
    Preferences::OpenInMemory();
}

TEST_F(DialogWindowTest, DefaultErrorWindowHasOneOkButtonThatCloses) {
    auto* controller = DialogWindowsController::instance.get();
    controller->CreateDefaultErrorWindow("We were unable to show you advert. Try again please.");
    Run(0.25);
    ASSERT_EQ(Window().buttons.size(), 1u);
    const VariantButton& ok = Window().buttons[0];
    EXPECT_EQ(ok.buttonText->text, "OK");
    EXPECT_EQ(ok.buttonText->color, controller->standartTextColor);
    EXPECT_EQ(ok.buttonImage->color, controller->standartButtonColor);
    Tap(CenterOf(ok));
    Run(0.35);
    EXPECT_FALSE(Dialog().ActiveSelf());

    // Opened again, it shows the new text with a fresh row.
    controller->CreateDefaultErrorWindow("You don't have enough money!");
    Run(0.25);
    EXPECT_TRUE(Dialog().ActiveSelf());
    EXPECT_EQ(Window().dialogText->text, "You don't have enough money!");
    // Counts the objects under the root, so a button left from the first dialog would make this 2.
    EXPECT_EQ(Window().buttonsRoot->Children().size(), 1u);
}

TEST_F(DialogWindowTest, ADialogCoversTheGameBelowIt) {
    auto* below = engine.CreateObject("Hud");
    below->AddComponent<Canvas>();
    below->AddComponent<RectTransform>();
    auto* rect = engine.CreateObject("Corner", below)->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = glm::vec2(0);
    rect->anchoredPosition = {60, 60};
    rect->sceneObject().AddComponent<Image>();
    int clicks = 0;
    rect->sceneObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    engine.Frame(frame);
    DialogWindowsController::instance->CreateDefaultErrorWindow("Modal");
    Run(0.25);
    // Anchored positions count up from the bottom and pointer positions down from the top, so 60
    // above the bottom edge is 1080 - 60 = 1020, right on the corner button.
    Tap({60, 1080 - 60});
    EXPECT_EQ(clicks, 0);
}

TEST_F(DialogWindowTest, RowCountsWithoutATemplateAreLoggedAndShowNoButtons) {
    LogCapture log;
    // The row is looked up by the count, 3, so an empty list is enough here. The log is already
    // being captured when the call is made.
    DialogWindowsController::instance->CreateWindow("Three?", 3, {});
    EXPECT_TRUE(log.Contains("Dialog window has no row of 3 buttons"));
    EXPECT_TRUE(Window().buttons.empty());
}

}  // namespace
