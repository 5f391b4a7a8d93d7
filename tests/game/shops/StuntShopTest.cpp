// The stunt shop driven by pointer events on the level's HUD: buying by dragging onto a cell,
// the dialog's answers, free and unaffordable stunts, flying back, taking a stunt off, saving
// the inventory, the badge count, and money kept whole under random taps.
#include <random>

#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "game/core/Economy.h"
#include "game/shops/StuntShop.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/StuntHotkeyButton.h"

using namespace engine;
using namespace Stunts;

namespace {

class StuntShopTest : public HudFixture {
protected:
    void Open(int32_t money) {
        Economy::money(money);
        Load();
        shop = &Hud().stuntsPurchaser->sceneObject();  // created when first shown
        TapNow("InGame/TopLeft/MenuButtons/StuntsButton");
        Run(0.5);  // the fade and the refresh 0.25 s after the panel shows
    }
    StuntsPurchaser& Shop() { return *StuntsPurchaser::instance; }
    SceneObject* InShop(const std::string& path) { return shop->FindChild(path); }
    glm::vec2 ShopCenter(const std::string& path) {
        return InShop(path)->GetComponent<RectTransform>()->ScreenBounds().Center();
    }
    StuntButton& Button(const std::string& name) { return *InShop("Panel/List/Buttons/" + name)->GetComponent<StuntButton>(); }
    DropableStuntCell& Cell(int n) { return *InShop("Panel/Inventory/Cell_" + std::to_string(n))->GetComponent<DropableStuntCell>(); }
    glm::vec2 CellCenter(int n) { return ShopCenter("Panel/Inventory/Cell_" + std::to_string(n)); }

    // A finger pressed at `from`, moved to `to` in steps, held there a moment and lifted.
    void Drag(glm::vec2 from, glm::vec2 to) {
        events->Feed({1, PointerPhase::down, from});
        engine.Frame(frame);
        for (int i = 1; i <= 12; ++i) {
            events->Feed({1, PointerPhase::move, from + (to - from) * (i / 12.0f)});
            engine.Frame(frame);
        }
        Run(1.0);  // the button catches up with the finger
        events->Feed({1, PointerPhase::up, to});
        events->Feed({1, PointerPhase::leave, to});
        engine.Frame(frame);
    }
    void DragStunt(const std::string& name, glm::vec2 to) {
        Drag(ShopCenter("Panel/List/Buttons/" + name), to);
    }
    DialogWindow* Dialog() {
        auto* window = DialogWindowsController::instance->currentWindow.get();
        bool open = window && window->dialogWindow->ActiveSelf() && window->buttons.size() == 2 &&
                    window->buttons[0].button && window->buttons[1].button;  // a closed row is destroyed
        return open ? window : nullptr;
    }
    // Taps the dialog's button with that label.
    void Answer(const std::string& label) {
        DialogWindow* window = Dialog();
        ASSERT_NE(window, nullptr);
        for (auto& b : window->buttons)
            if (b.buttonText->text == label) {
                glm::vec2 at = b.button->sceneObject().GetComponent<RectTransform>()->ScreenBounds().Center();
                Tap(at);
                Run(0.6);
                return;
            }
        FAIL() << "no button " << label;
    }

    glm::vec2 CenterOfDialogButton(size_t i) {
        return Dialog()->buttons[i].button->sceneObject().GetComponent<RectTransform>()->ScreenBounds().Center();
    }

    SceneObject* shop = nullptr;
};

TEST_F(StuntShopTest, BuyingByDropAsksOnceAndYesPaysOnceEquipsAndSaves) {
    Open(1250);
    EXPECT_EQ(Shop().moneyText->text, "1250$");
    EXPECT_EQ(Shop().GetNotificationValue(), 6);  // the locked stunts priced up to 1250

    DragStunt("frontflip", CellCenter(0));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->dialogText->text, "Do you want to purchase that stunt for 300$ ?");
    EXPECT_EQ(Dialog()->buttons[0].buttonText->text, "No");
    EXPECT_EQ(Dialog()->buttons[1].buttonText->text, "Yes");
    EXPECT_EQ(Shop().stuntInfoPrice->text, "300 $");
    EXPECT_EQ(Shop().state, StuntsPurchaserState::purchasing);

    Shop().CloseWindow();  // the back key under the dialog does not close the shop
    EXPECT_TRUE(shop->ActiveSelf());

    Answer("Yes");
    EXPECT_EQ(Economy::money(), 950);
    EXPECT_EQ(Preferences::GetInt("purchase_frontflip"), 1);
    EXPECT_EQ(Preferences::GetString("inventory_0"), "frontflip");
    EXPECT_EQ(Cell(0).currentStunt.name, "frontflip");
    EXPECT_EQ(Hud().stuntHotkeys[0]->stuntName(), "frontflip");
    EXPECT_EQ(Button("frontflip").state, StuntButtonState::idle_equiped);
    EXPECT_EQ(Shop().moneyText->text, "950$");
    EXPECT_EQ(Shop().stuntInfoPrice->text, "");

    // An equipped stunt cannot be dragged out of the list again.
    DragStunt("frontflip", CellCenter(1));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Cell(1).currentStunt.name, "");
    EXPECT_EQ(Economy::money(), 950);
}

TEST_F(StuntShopTest, NoLeavesMoneyAndOwnershipAndTheButtonFliesBack) {
    Open(500);
    glm::vec2 home = ShopCenter("Panel/List/Buttons/frontflip");
    DragStunt("frontflip", CellCenter(2));
    Answer("No");
    EXPECT_EQ(Economy::money(), 500);
    EXPECT_EQ(Preferences::GetInt("purchase_frontflip"), 0);
    EXPECT_EQ(Cell(2).currentStunt.name, "");
    EXPECT_EQ(Button("frontflip").state, StuntButtonState::idle);
    EXPECT_EQ(Button("frontflip").sceneObject().Parent(), InShop("Panel/List/Buttons"));
    glm::vec2 back = ShopCenter("Panel/List/Buttons/frontflip");
    EXPECT_NEAR(back.x, home.x, 1);
    EXPECT_NEAR(back.y, home.y, 1);
    EXPECT_EQ(Shop().state, StuntsPurchaserState::idle);
}

TEST_F(StuntShopTest, AFreeStuntEquipsWithoutADialogAndDropsOnAnOccupiedCellOrOutsideFlyBack) {
    Open(500);
    DragStunt("star", CellCenter(1));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Cell(1).currentStunt.name, "star");
    Run(0.5);
    EXPECT_EQ(Button("star").state, StuntButtonState::idle_equiped);

    Preferences::SetInt("purchase_backflip", 1);  // owned, so a drop would equip it at once
    for (glm::vec2 target : {CellCenter(1), glm::vec2(960, 540)}) {
        glm::vec2 home = ShopCenter("Panel/List/Buttons/backflip");
        DragStunt("backflip", target);
        Run(0.5);
        EXPECT_EQ(Button("backflip").state, StuntButtonState::idle);
        glm::vec2 back = ShopCenter("Panel/List/Buttons/backflip");
        EXPECT_NEAR(back.x, home.x, 1);
        EXPECT_NEAR(back.y, home.y, 1);
    }
    EXPECT_EQ(Cell(1).currentStunt.name, "star");
    EXPECT_EQ(Cell(0).currentStunt.name, "");
    EXPECT_EQ(Economy::money(), 500);
}

TEST_F(StuntShopTest, AnUnaffordableLockedStuntShowsItsInfoButDoesNotMove) {
    Open(100);
    glm::vec2 home = ShopCenter("Panel/List/Buttons/frontflip");
    DragStunt("frontflip", CellCenter(0));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_NE(Button("frontflip").state, StuntButtonState::drag);
    EXPECT_EQ(ShopCenter("Panel/List/Buttons/frontflip"), home);
    EXPECT_EQ(Shop().stuntInfoName->text, "Front Flip");
    EXPECT_TRUE(InShop("Panel/List/Buttons/frontflip/Lock")->ActiveSelf());
    EXPECT_EQ(Cell(0).currentStunt.name, "");
}

TEST_F(StuntShopTest, TakingOffTheDefaultStuntClearsItAndClosingSavesAllCells) {
    Preferences::SetString("inventory_1", "star");
    Preferences::SetString("inventory_2", "star");
    Preferences::SetString("default_stunt", "star");
    Open(0);
    EXPECT_EQ(Cell(1).currentStunt.name, "star");

    glm::vec2 mask = ShopCenter("Panel/List");
    Drag(ShopCenter("Panel/Inventory/Cell_1/Stunt"), mask);
    EXPECT_EQ(Cell(1).currentStunt.name, "");
    EXPECT_EQ(Hud().stuntHotkeys[1]->stuntName(), "");  // at once, before the picture lands
    EXPECT_EQ(Preferences::GetString("default_stunt", "unset"), "");
    EXPECT_FALSE(InShop("Panel/DragBackMask")->ActiveSelf());
    Run(0.5);

    // Released away from the drag-back area the picture slides home and nothing changes.
    glm::vec2 home = ShopCenter("Panel/Inventory/Cell_2/Stunt");
    Drag(home, CellCenter(0));
    Run(0.5);
    EXPECT_EQ(Cell(2).currentStunt.name, "star");
    EXPECT_NEAR(ShopCenter("Panel/Inventory/Cell_2/Stunt").x, home.x, 1);

    TapNow("InGame/TopLeft/MenuButtons/StuntsButton");  // the HUD is hidden: no effect
    Tap(ShopCenter("Panel/Close"));
    Run(0.5);
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_TRUE(Preferences::HasKey("inventory_0"));
    EXPECT_EQ(Preferences::GetString("inventory_0", "unset"), "");
    EXPECT_EQ(Preferences::GetString("inventory_1", "unset"), "");
    EXPECT_EQ(Preferences::GetString("inventory_2"), "star");

    TapNow("InGame/TopLeft/MenuButtons/StuntsButton");
    Run(0.5);
    EXPECT_EQ(Cell(2).currentStunt.name, "star");
    EXPECT_EQ(Button("star").state, StuntButtonState::idle_equiped);
}

TEST_F(StuntShopTest, DraggingAlongTheListScrollsItAndAStuntFromFurtherOnStillDrops) {
    Open(0);
    auto& content = *InShop("Panel/List/Buttons")->GetComponent<RectTransform>();
    float start = content.anchoredPosition.x;
    glm::vec2 home = ShopCenter("Panel/List/Buttons/superman");
    Drag(home, home - glm::vec2(700, 30));
    Run(2);  // it glides on, and stops at the list's end at most
    EXPECT_LT(content.anchoredPosition.x, start - 600);
    EXPECT_EQ(Button("superman").state, StuntButtonState::selected) << "touched, not picked up";
    EXPECT_EQ(Button("superman").sceneObject().Parent(), InShop("Panel/List/Buttons"));
    Rect view = InShop("Panel/List")->GetComponent<RectTransform>()->ScreenBounds();
    EXPECT_GE(content.ScreenBounds().max.x, view.max.x - 1) << "never scrolled past its end";

    // The free stunt is scrolled out of view: bring it back and drop it on a cell.
    Drag(ShopCenter("Panel/List/Buttons/ninja"), ShopCenter("Panel/List/Buttons/ninja") + glm::vec2(900, 0));
    Run(2);
    glm::vec2 star = ShopCenter("Panel/List/Buttons/star");
    ASSERT_TRUE(view.Contains(star));
    DragStunt("star", CellCenter(0));
    Run(0.5);
    EXPECT_EQ(Cell(0).currentStunt.name, "star");
    EXPECT_NEAR(ShopCenter("Panel/List/Buttons/star").x, star.x, 1) << "back in its place in the list";
}

TEST_F(StuntShopTest, TheBadgeCountsLockedStuntsTheBalanceCovers) {
    struct Case {
        int32_t money;
        int32_t count;
    };
    Open(0);
    for (Case c : {Case{0, 0}, Case{299, 0}, Case{300, 1}, Case{1234, 6}, Case{100000, 10}}) {
        Economy::money(c.money);
        EXPECT_EQ(Shop().GetNotificationValue(), c.count) << c.money;
    }
    for (const Stunt& s : Shop().stuntsHolder->stunts) Preferences::SetInt("purchase_" + s.name, 1);
    EXPECT_EQ(Shop().GetNotificationValue(), 0);
}

TEST_F(StuntShopTest, RandomTapsNeverLoseOrMakeMoney) {
    Open(2000);
    auto worth = [&] {
        int64_t total = Economy::money();
        for (const Stunt& s : Shop().stuntsHolder->stunts)
            if (s.price > 0 && Preferences::GetInt("purchase_" + s.name) == 1) total += s.price;
        return total;
    };
    const int64_t start = worth();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    // Mostly the places that matter: the stunt buttons, the cells, the close button.
    std::vector<glm::vec2> spots;
    for (const Stunt& s : Shop().stuntsHolder->stunts) spots.push_back(ShopCenter("Panel/List/Buttons/" + s.name));
    for (int n = 0; n < 3; ++n) spots.push_back(CellCenter(n));
    spots.push_back(ShopCenter("Panel/Close"));
    auto spot = [&] {
        if (random() % 4 == 0) return glm::vec2(x(random), y(random));
        return spots[random() % spots.size()];
    };
    std::uniform_int_distribution<int> moves(0, 6), frames(0, 20), answer(0, 3);
    for (int gesture = 0; gesture < 150; ++gesture) {
        if (!shop->ActiveSelf()) {  // closed by its close button: open it again
            Run(0.6);
            TapNow("InGame/TopLeft/MenuButtons/StuntsButton");
            Run(0.6);
        }
        DragThrough(spot, [&] { return moves(random); }, [&] { return frames(random); });
        for (int f = frames(random); f >= 0; --f) engine.Frame(frame);
        // Answer the dialog at once, after its fade, twice, or not at all.
        for (int k = answer(random); k > 0 && Dialog(); --k) {
            Tap(CenterOfDialogButton(random() % 2));
            if (random() % 2 && Dialog()) Tap(CenterOfDialogButton(1));  // a double tap on "Yes"
            for (int f = frames(random); f >= 0; --f) engine.Frame(frame);
        }
        ASSERT_GE(Economy::money(), 0);
        ASSERT_EQ(worth(), start) << "gesture " << gesture;
    }
    EXPECT_LT(Economy::money(), 2000);  // the taps did buy something
}

}  // namespace
