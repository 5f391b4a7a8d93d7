// The weapons panel on a killer level's HUD: the first opening, selecting, buying through the
// dialog, equipping by selection, the weapon put on the player when the panel closes, the badge
// count, the scrolling list and the price generator.
#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "game/combat/IWeapon.h"
#include "game/core/Economy.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/WeaponManager.h"
#include "game/shops/WeaponsMenu.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"

using namespace engine;

namespace {

// The price test calls the generator directly, while the panel tests play on a loaded level. Open
// stores the money, loads the scene and taps the weapons button, and the helpers then look objects
// up below the panel it remembered. Selections and purchases go mostly through taps at screen
// positions, so layout and hit testing take part. What a purchase or a refusal changed is read
// back from Economy, the weapon_N preferences, the panel's texts and the figure's carried weapons.
TEST(WeaponPriceGenerator, PricesRiseWithDamageAndFallWithWeight) {
    struct Case {
        float damage, weight;
        int32_t price;
    };
    // Prices are compared as exact integers, so a change in the generator's rounding shows here
    // too. The last case, damage 0.5 at weight 0.5, still costs 10 and not zero.
    for (Case c : {Case{1, 0.2f, 100}, Case{1.5f, 0.1f, 730}, Case{1.3f, 0.3f, 360}, Case{1.6f, 0.35f, 1010},
                   Case{1.8f, 0.45f, 1820}, Case{0.5f, 0.5f, 10}})
        EXPECT_EQ(WeaponsMenu::GeneratedPrice(c.damage, c.weight), c.price) << c.damage << " " << c.weight;
}

class WeaponsMenuTest : public HudFixture {
protected:
    // Money is stored before the level loads, so the panel's first opening already meets that
    // amount. The panel pointer comes from the freshly loaded HUD and InPanel dereferences it, so
    // a test has to call Open before the panel helpers.
    void Open(int32_t money, const std::string& scene = "KillerLevel_0") {
        Economy::money(money);
        Load(scene);
        panel = &Hud().weaponMenu->sceneObject();
        TapNow("InGame/TopLeft/MenuButtons/WeaponsButton");
        Run(0.5);
    }
    WeaponsMenu& Menu() { return *dynamic_cast<WeaponsMenu*>(Hud().weaponMenu.get()); }
    SceneObject* InPanel(const std::string& path) { return panel->FindChild(path); }
    glm::vec2 PanelCenter(const std::string& path) { return InPanel(path)->GetComponent<RectTransform>()->ScreenBounds().Center(); }
    std::string PanelText(const std::string& path) { return InPanel(path)->GetComponent<Text>()->text; }
    // The tap goes to the slot's centre on screen, so the slot must be inside the visible part of
    // the list. Lower slots need a direct SelectWeapon call instead.
    void Select(int slot) {
        Tap(PanelCenter("Panel/List/Content/Slot_" + std::to_string(slot)));
        engine.Frame(frame);
    }
    // A window counts as open while it is active in the hierarchy. A currentWindow that is still
    // set but hidden gives null, the same as no window at all.
    DialogWindow* Dialog() {
        auto* window = DialogWindowsController::instance->currentWindow.get();
        return window && window->dialogWindow->ActiveInHierarchy() ? window : nullptr;
    }
    // The assertion leaves this helper but not the calling test, so a missing dialog is recorded
    // and the test runs on.
    void Answer(const std::string& label, int taps = 1) {
        DialogWindow* window = Dialog();
        ASSERT_NE(window, nullptr);
        for (auto& b : window->buttons)
            if (b.button && b.buttonText->text == label) {
                // The position is taken once, before the first tap, so that repeated taps hit the
                // same point whatever the first one does to the dialog.
                glm::vec2 at = b.button->sceneObject().GetComponent<RectTransform>()->ScreenBounds().Center();
                for (int n = 0; n < taps; ++n) Tap(at);
                Run(0.6);
                return;
            }
        FAIL() << "no button " << label;
    }
    // The weapons on the player's animated figure.
    std::vector<IWeapon*> Carried() {
        // The search starts at the weapon manager's limbs holder. Bare fists put no IWeapon there,
        // so an empty list is the expected result for slot 0.
        auto* manager = PlayerController::instance->weaponManager.get();
        return manager->limbsHolderObject->GetComponentsInChildren<IWeapon>(true);
    }

    SceneObject* panel = nullptr;
};

TEST_F(WeaponsMenuTest, TheFirstOpeningEquipsSlotZeroAndFlagsTheAffordableLockedSlots) {
    Open(500);
    EXPECT_EQ(Menu().currentSelectedWeaponID, 0);
    EXPECT_EQ(WeaponsMenu::currentEquipedWeaponID(), 0);
    EXPECT_EQ(PanelText("Panel/Money/Amount"), "500$");
    EXPECT_EQ(PanelText("Panel/Info/Name"), "Bare Fists");
    EXPECT_EQ(PanelText("Panel/Info/Damage/Value"), "10.0");
    EXPECT_EQ(PanelText("Panel/Info/Weight/Value"), "0.2");
    EXPECT_FALSE(InPanel("Panel/Info/Buy")->ActiveSelf());
    EXPECT_FALSE(InPanel("Panel/List/Content/Slot_0/Lock")->ActiveSelf());
    // Slot 0 is left out because it is owned from the start and has its own lock check above. A
    // price equal to the money counts as affordable.
    for (int slot = 1; slot < 6; ++slot) {
        std::string s = "Panel/List/Content/Slot_" + std::to_string(slot);
        EXPECT_TRUE(InPanel(s + "/Lock")->ActiveSelf()) << slot;
        bool affordable = Menu().weapons[static_cast<size_t>(slot)].price <= 500;
        EXPECT_EQ(InPanel(s + "/Badge")->ActiveSelf(), affordable) << slot;
    }
    EXPECT_EQ(Menu().GetNotificationValue(), 2);  // the bat and the pistol
    // Exactly one child shows that the holder has a single icon, and the sprite comparison ties it
    // to the selected slot.
    EXPECT_EQ(InPanel("Panel/Info/IconHolder")->Children().size(), 1u);
    EXPECT_EQ(InPanel("Panel/Info/IconHolder")->Children()[0]->GetComponent<Image>()->sprite,
              InPanel("Panel/List/Content/Slot_0/Icon")->GetComponent<Image>()->sprite);
    // The catalogue's prices are the generator's, and the only ones: the player's presets, the
    // same weapons slot for slot, name none of their own.
    for (const WeaponInfo& weapon : Menu().weapons)
        if (weapon.id != 0) {
            // Slot 0 is exempt from this rule, so its price may differ from the generator's
            // result.
            EXPECT_EQ(weapon.price, WeaponsMenu::GeneratedPrice(weapon.damage, weapon.weight)) << weapon.name;
        }
    const auto& presets = PlayerController::instance->weaponManager->weaponsPresets;
    // Both lists are indexed together below, so a difference in length has to end the test here.
    ASSERT_EQ(presets.size(), Menu().weapons.size());
    for (size_t slot = 0; slot < presets.size(); ++slot) {
        EXPECT_EQ(presets[slot].name, Menu().weapons[slot].name) << slot;
        EXPECT_EQ(presets[slot].price, 0) << presets[slot].name;
    }
}

TEST_F(WeaponsMenuTest, SelectingALockedWeaponShowsItAndReselectingDoesNothing) {
    Open(500);
    Select(2);
    EXPECT_EQ(PanelText("Panel/Info/Name"), "Katana");
    // The generator's case of damage 1.5 and weight 0.1 gives the 730 asked for Katana, and the
    // panel writes that damage as 15.0.
    EXPECT_EQ(PanelText("Panel/Info/Damage/Value"), "15.0");
    EXPECT_EQ(PanelText("Panel/Info/Weight/Value"), "0.1");
    EXPECT_TRUE(InPanel("Panel/Info/Buy")->ActiveSelf());
    EXPECT_EQ(PanelText("Panel/Info/Buy/Price"), "730$");
    EXPECT_EQ(WeaponsMenu::currentEquipedWeaponID(), 0) << "a locked weapon is not equipped";
    // The frame marks the selection, not the equipped weapon: it stands at slot 2 while slot 0 is
    // still equipped.
    glm::vec2 frameAt = Menu().equipedItemFrame->ScreenBounds().Center();
    EXPECT_NEAR(frameAt.y, PanelCenter("Panel/List/Content/Slot_2").y, 1);

    // The marker text would be overwritten if a second selection of the same slot filled the panel
    // again.
    InPanel("Panel/Info/Name")->GetComponent<Text>()->text = "untouched";
    Select(2);
    EXPECT_EQ(PanelText("Panel/Info/Name"), "untouched");

    // Not enough money: the one-button dialog, nothing changes.
    Tap(PanelCenter("Panel/Info/Buy"));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->dialogText->text, "You don't have enough $ to purchase \"Katana\".");
    Answer("OK");
    EXPECT_EQ(Economy::money(), 500);
    EXPECT_EQ(Preferences::GetInt("weapon_2"), 0);

    Menu().SelectWeapon(5);  // below the list's visible part
    engine.Frame(frame);
    EXPECT_EQ(PanelText("Panel/Info/Name"), "War Hammer");
    // As a float, 0.45 lies just below its decimal value, and plain one-decimal formatting would
    // give 0.4. The expected 0.5 needs rounding of the digits as written.
    EXPECT_EQ(PanelText("Panel/Info/Weight/Value"), "0.5") << "the hammer's 0.45, rounded as written";
}

TEST_F(WeaponsMenuTest, YesPaysOnceEquipsAndClosingPutsTheWeaponOnThePlayer) {
    Open(1000, "KillerLevel_4");
    Select(2);
    Tap(PanelCenter("Panel/Info/Buy"));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->dialogText->text, "Are you sure you want to purchase \"Katana\" ?");
    EXPECT_EQ(Dialog()->buttons[0].buttonText->text, "No");
    EXPECT_EQ(Dialog()->buttons[1].buttonText->text, "Yes");
    // Declining must leave both the money and the ownership flag alone, so the same purchase can
    // be opened again below.
    Answer("No");
    EXPECT_EQ(Economy::money(), 1000);
    EXPECT_EQ(Preferences::GetInt("weapon_2"), 0);

    Tap(PanelCenter("Panel/Info/Buy"));
    Answer("Yes", 2);  // a double tap pays once
    // One payment leaves 1000 - 730 = 270. The second tap must neither pay again nor bring up a
    // refusal that undoes the first.
    EXPECT_EQ(Economy::money(), 270);
    EXPECT_EQ(Preferences::GetInt("weapon_2"), 1);
    EXPECT_EQ(WeaponsMenu::currentEquipedWeaponID(), 2);
    EXPECT_FALSE(InPanel("Panel/Info/Buy")->ActiveSelf());
    EXPECT_FALSE(InPanel("Panel/List/Content/Slot_2/Lock")->ActiveSelf());
    EXPECT_EQ(PanelText("Panel/Money/Amount"), "270$");
    // The buy button is hidden by now, so the method is called directly to reach its ownership
    // check.
    Menu().BuyCurrentSelectedWeapon();  // owned now: no second dialog
    EXPECT_EQ(Dialog(), nullptr);

    Tap(PanelCenter("Panel/Close"));
    Run(0.6);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(Active("InGame"));
    auto carried = Carried();
    ASSERT_EQ(carried.size(), 1u);
    // A find result of 0 means the name begins with Katana; text after it is allowed.
    EXPECT_EQ(carried[0]->GetSceneObject()->name.find("Katana"), 0u) << carried[0]->GetSceneObject()->name;

    // An owned weapon is equipped by selecting it; the back key closes and loads it.
    TapNow("InGame/TopLeft/MenuButtons/WeaponsButton");
    Run(0.5);
    Select(0);
    EXPECT_EQ(WeaponsMenu::currentEquipedWeaponID(), 0);
    // This close goes through the key handler instead of the panel's button, and must load the
    // selected weapon just the same.
    KeyEventHandler::instance()->FireCloseEvent();
    Run(0.6);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(Carried().empty());
}

TEST_F(WeaponsMenuTest, DraggingTheSlotsScrollsTheListAndMaskedSlotsTakeNoTaps) {
    Open(0);
    auto& content = *Menu().scrollRectContent;
    float top = content.anchoredPosition.y;
    glm::vec2 from = PanelCenter("Panel/List/Content/Slot_3");
    events->Feed({1, PointerPhase::down, from});
    engine.Frame(frame);
    for (int i = 1; i <= 10; ++i) {
        // Each position is measured from the starting point, so ten moves of 20 pixels end 200
        // pixels higher. A frame after each one lets the list follow step by step.
        events->Feed({1, PointerPhase::move, from - glm::vec2(0, 20.0f * i)});
        engine.Frame(frame);
    }
    events->Feed({1, PointerPhase::up, from - glm::vec2(0, 200)});
    Run(1);
    EXPECT_GT(content.anchoredPosition.y, top + 50) << "dragged upward, the list moves up";
    EXPECT_EQ(Menu().currentSelectedWeaponID, 3) << "the drag began with a touch on slot 3";

    Run(2);  // it glides to its end, never past it
    Rect view = Menu().scrollRect->sceneObject().GetComponent<RectTransform>()->ScreenBounds();
    // Screen y grows downward, so max.y is the lower edge: the end of the content comes to rest on
    // the lower edge of the view.
    EXPECT_NEAR(content.ScreenBounds().max.y, view.max.y, 2);
    Rect first = InPanel("Panel/List/Content/Slot_0")->GetComponent<RectTransform>()->ScreenBounds();
    // The tap below proves something only if its point lies outside the view, hence an assertion
    // and not an expectation.
    ASSERT_LT(first.max.y, view.min.y + 10) << "slot 0 scrolled mostly out of view";
    Tap(glm::vec2(first.Center().x, first.min.y + 2));  // its part outside the viewport
    engine.Frame(frame);
    // A tap that got through the mask would have changed the selection from 3 to 0.
    EXPECT_EQ(Menu().currentSelectedWeaponID, 3);
}

TEST_F(WeaponsMenuTest, AStoredSlotThatDoesNotExistShowsTheStartingWeapon) {
    // The stored slot has to be in place before Open loads the level, because the first opening
    // must find it and fall back to slot 0.
    Preferences::SetInt("currentWeaponID", 42);
    Open(0);
    EXPECT_EQ(Menu().currentSelectedWeaponID, 0);
    EXPECT_EQ(PanelText("Panel/Info/Name"), "Bare Fists");
}

}  // namespace
