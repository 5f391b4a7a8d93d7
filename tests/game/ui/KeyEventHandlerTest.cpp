// The back key closes the one registered panel, once.
#include "GameUIFixture.h"
#include "engine/render/InputSystem.h"
#include "game/ui/BackKeyClaim.h"
#include "game/ui/KeyEventHandler.h"

using namespace engine;

namespace {

// Presses the back key in the frame's input phase, after the input system has polled.
struct BackKeyPresser : EngineSystem {
    InputSystem* input = nullptr;
    bool pressNextFrame = false;
    void BeginFrame() override {
        if (!pressNextFrame) return;
        input->State().KeyDown(Key::Escape);
        input->State().KeyUp(Key::Escape);
        pressNextFrame = false;
    }
};

struct Panel : Component, ICloseEventHandler {
    int closed = 0;
    Panel* opensOnClose = nullptr;
    void CloseEvent() override {
        ++closed;
        if (opensOnClose) KeyEventHandler::instance()->SetCloseEventHandler(opensOnClose);
    }
};

class KeyEventHandlerTest : public GameUIFixture {
protected:
    KeyEventHandlerTest() {
        auto* input = engine.AddSystem(std::make_unique<InputSystem>());
        presser = engine.AddSystem(std::make_unique<BackKeyPresser>());
        presser->input = input;
        shop = engine.CreateObject("WeaponsShop")->AddComponent<Panel>();
        settings = engine.CreateObject("Settings")->AddComponent<Panel>();
        handler = KeyEventHandler::instance();
        engine.Frame(frame);
    }
    void PressBack() {
        presser->pressNextFrame = true;
        engine.Frame(frame);
    }

    BackKeyPresser* presser = nullptr;
    Panel* shop = nullptr;
    Panel* settings = nullptr;
    KeyEventHandler* handler = nullptr;
};

TEST_F(KeyEventHandlerTest, BackClosesTheRegisteredPanelOnce) {
    EXPECT_EQ(handler->sceneObject().name, "KeyEventsHandler");
    EXPECT_EQ(handler->sceneObject().OwningScene(), &engine.PersistentScene());
    EXPECT_EQ(KeyEventHandler::instance(), handler);
    handler->SetCloseEventHandler(shop);
    Run(0.1);
    EXPECT_EQ(shop->closed, 0);  // only the key closes it
    PressBack();
    EXPECT_EQ(shop->closed, 1);
    PressBack();
    EXPECT_EQ(shop->closed, 1);

    handler->currentCloseHandler = settings;  // panels may assign it directly
    handler->SetCloseEventHandler(shop);      // the last one to open wins
    PressBack();
    EXPECT_EQ(shop->closed, 2);
    EXPECT_EQ(settings->closed, 0);
}

TEST_F(KeyEventHandlerTest, FireCloseEventClosesWithoutTheKey) {
    handler->SetCloseEventHandler(settings);
    handler->FireCloseEvent();
    handler->FireCloseEvent();
    EXPECT_EQ(settings->closed, 1);
}

TEST_F(KeyEventHandlerTest, APanelOpenedByTheClosingOneStaysRegistered) {
    shop->opensOnClose = settings;
    handler->SetCloseEventHandler(shop);
    PressBack();
    PressBack();
    EXPECT_EQ(shop->closed, 1);
    EXPECT_EQ(settings->closed, 1);
}

// A form that needs an answer opens over the menu, then a notification over the form; the
// form is answered first: the notification, when it goes, gives the key to the menu.
TEST_F(KeyEventHandlerTest, ACoverGoneBeforeTheOneAboveItHandsTheKeyDownToThePanelUnderIt) {
    Panel* form = engine.CreateObject("ConsentForm")->AddComponent<Panel>();
    Panel* notification = engine.CreateObject("Notification")->AddComponent<Panel>();
    handler->SetCloseEventHandler(settings);
    BackKeyClaim formClaim, notificationClaim;
    formClaim.Take(form);
    notificationClaim.Take(notification);
    formClaim.GiveBack(form);
    EXPECT_EQ(handler->currentCloseHandler.get(), notification) << "still on screen";
    notificationClaim.GiveBack(notification);
    PressBack();
    EXPECT_EQ(settings->closed, 1);
    EXPECT_EQ(form->closed, 0) << "an answered form keeps no key";
}

TEST_F(KeyEventHandlerTest, ADestroyedPanelIsNotClosed) {
    handler->SetCloseEventHandler(shop);
    engine.Destroy(&shop->sceneObject());
    engine.Frame(frame);
    PressBack();  // nothing to call, no crash
    EXPECT_FALSE(handler->currentCloseHandler);
}

}  // namespace
