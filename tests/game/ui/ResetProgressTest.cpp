// Resetting all progress from the level: asked in a dialog, wiped only on "Yes".
#include "GameUIFixture.h"

#include "engine/ui/RectTransform.h"
#include "game/core/ParkourGC.h"
#include "game/ui/DialogWindowsController.h"

using namespace engine;

namespace {

// Drives the reset of all progress through its dialog. The fixture adds the event system and the
// dialog window, then puts money and a level's progress in the preferences. The test calls the
// controller, taps an answer by its label and reads the preferences back, refusing first so that
// the same stored values are still there to wipe.
class ResetProgressTest : public GameUIFixture {
protected:
    ResetProgressTest() {
        engine.AddSystem(std::make_unique<EventSystem>());
        SceneBuilder::Instantiate(TemplateRef{"UI/DialogWindow"});
        controller = engine.CreateObject("GameController")->AddComponent<ParkourGC>();
        engine.Frame(frame);
        Preferences::SetInt("money", 1234);
        Preferences::SetInt("parkourLevelProgress_2", 2);
    }
    // Goes through a real tap at the button's centre on screen. If no label matches, nothing is
    // tapped and the checks that follow fail.
    void Press(const std::string& label) {
        for (auto& b : DialogWindowsController::instance->currentWindow->buttons)
            if (b.buttonText->text == label)
                Tap(b.button->sceneObject().GetComponent<RectTransform>()->ScreenBounds().Center());
    }
    ParkourGC* controller = nullptr;
};

TEST_F(ResetProgressTest, NoChangesNothingAndYesWipesTheStoreAndGoesToTheMenu) {
    controller->ResetGameProgress();
    DialogWindow& window = *DialogWindowsController::instance->currentWindow;
    EXPECT_EQ(window.dialogText->text, "Are you sure you want to reset game progress?");
    ASSERT_EQ(window.buttons.size(), 2u);
    EXPECT_EQ(window.buttons[0].buttonText->text, "No");
    EXPECT_EQ(window.buttons[0].buttonText->color, Color::FromBytes(223, 62, 62));
    EXPECT_EQ(window.buttons[1].buttonText->color, Color::FromBytes(201, 223, 62));
    Run(0.3);
    Press("No");
    Run(0.5);
    // The fallback 500 differs from the stored 1234, so a lost key cannot pass as an untouched
    // one.
    EXPECT_EQ(Preferences::GetInt("money", 500), 1234);

    controller->ResetGameProgress();
    Run(0.3);
    Press("Yes");
    EXPECT_FALSE(Preferences::HasKey("money"));
    EXPECT_FALSE(Preferences::HasKey("parkourLevelProgress_2"));
    Run(0.1);
    EXPECT_EQ(engine.ActiveScene().name, "main_menu");
}

}  // namespace
