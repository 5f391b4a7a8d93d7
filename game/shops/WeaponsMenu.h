/*
 * Declares the catalogue entry, the list slot and the panel of the weapons shop. The slot index
 * ties the parts together: a WeaponButton carries it as slotID, WeaponsMenu uses it to reach both
 * the catalogue and the buttons, and the equipped weapon is remembered by it. Ownership is kept
 * apart from that, under the weapon's own id. The Fields templates give the members string keys
 * for the engine's registry.
 */
#pragma once
// The weapons panel: a scrolling list of weapon slots. Selecting a slot shows its weapon;
// an owned weapon is equipped by selecting it, a locked one can be bought. Closing the panel
// puts the equipped weapon on the player.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ui/ClickableButton.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/INotificationValuable.h"
#include "game/ui/IUIFadable.h"

// The slot holds a Ref to the menu and the menu holds Refs to its slots, so one of the two has to
// be declared ahead.
class WeaponsMenu;

enum class WeaponPurchaseState : int32_t { locked = 0, unlocked = 1 };

// One weapon of the catalogue; ownership lives in the preferences store ("weapon_" + id).
struct WeaponInfo {
    std::string name;
    int32_t id = 0;  // 0: the starting weapon, always owned
    int32_t price = 0;
    float damage = 1;
    float weight = 0.2f;

    // Both overloads are const because the state is no member of the struct: it sits in the
    // preferences store, so even a const catalogue entry can be marked as owned.
    WeaponPurchaseState purchaseState() const;
    void purchaseState(WeaponPurchaseState value) const;
    // Asks the getter on each call and keeps no copy, so a purchase shows at the next call.
    bool owned() const { return purchaseState() == WeaponPurchaseState::unlocked; }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        // The keys are strings of their own: renaming a member leaves its key as it is, while
        // changing a key loses the match with data stored under the old one.
        f.Add("name", &WeaponInfo::name)
            .Add("id", &WeaponInfo::id)
            .Add("price", &WeaponInfo::price)
            .Add("damage", &WeaponInfo::damage)
            .Add("weight", &WeaponInfo::weight);
    }
};

// One colour for each look of a slot: owned, locked and equipped. A WeaponButton has two such
// sets, so the weapon picture and the slot behind it can be coloured differently in the same
// state.
struct ButtonColorsSet {
    engine::Color unlockedSlotColor{1, 1, 1, 1}, lockedSlotColor{0.5f, 0.5f, 0.5f, 1}, equipedSlotColor{1, 0.85f, 0.3f, 1};

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("unlockedSlotColor", &ButtonColorsSet::unlockedSlotColor)
            .Add("lockedSlotColor", &ButtonColorsSet::lockedSlotColor)
            .Add("equipedSlotColor", &ButtonColorsSet::equipedSlotColor);
    }
};

// One slot of the list.
class WeaponButton : public Stunts::ClickableButton {
public:
    using ImageCorrection = std::function<void(engine::Image&)>;

    int32_t slotID = 0;  // index into the menu's weapons and buttons, and the player's weapon preset
    engine::Ref<engine::SceneObject> weaponIconGroup;
    engine::Ref<engine::Text> weaponNameText;
    std::vector<engine::Ref<engine::Image>> weaponImages, slotImages;
    ButtonColorsSet slotColors, weaponColors;
    engine::Ref<WeaponsMenu> weaponsMenu;
    engine::Ref<engine::SceneObject> notification, lockImage;

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;

    void SetUnlocked();
    void SetLocked();
    void SetEquiped();
    void SetNotification(bool active);
    // Static, as it needs only its arguments: the same helper can serve weaponImages and
    // slotImages with a different correction for each.
    static void ApplySpriteRenderer(const ImageCorrection& correction, const std::vector<engine::Ref<engine::Image>>& images);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("slotID", &WeaponButton::slotID)
            .Add("weaponIconGroup", &WeaponButton::weaponIconGroup)
            .Add("weaponNameText", &WeaponButton::weaponNameText)
            .Add("weaponImages", &WeaponButton::weaponImages)
            .Add("slotImages", &WeaponButton::slotImages)
            .Add("slotColors", &WeaponButton::slotColors)
            .Add("weaponColors", &WeaponButton::weaponColors)
            .Add("weaponsMenu", &WeaponButton::weaponsMenu)
            .Add("notification", &WeaponButton::notification)
            .Add("lockImage", &WeaponButton::lockImage);
    }

private:
    // The weapon colour comes first, the slot colour second. Both have the same type, so the
    // compiler does not notice swapped arguments.
    void Tint(const engine::Color& weaponColor, const engine::Color& slotColor);
};

// Besides being a component, the panel supplies a notification value, answers the close event and
// can be faded, each through a small interface, so callers need not know this class.
class WeaponsMenu : public engine::Component, public INotificationValuable, public ICloseEventHandler, public IUIFadable {
public:
    // The catalogue and weaponButtons run in parallel: slot 2 means weapons[2] and
    // weaponButtons[2], so entries have to be added, removed or reordered in both.
    std::vector<WeaponInfo> weapons;
    std::vector<engine::Ref<WeaponButton>> weaponButtons;
    // Not listed in Fields, so a new panel starts with nothing selected.
    int32_t currentSelectedWeaponID = -1;  // -1: none yet
    engine::Ref<engine::RectTransform> equipedItemFrame;
    engine::Ref<engine::Text> moneyText, weaponNameInfo, weaponDamageInfo, weaponWeightInfo, weaponPriceText;
    engine::Ref<engine::SceneObject> weaponIconHolder;
    engine::Ref<engine::SceneObject> weaponPurchaseButton;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> scrollRectContent;
    float scrollSpeed = 0.1f;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;

    // The slot of the equipped weapon, kept in the preferences store.
    static int32_t currentEquipedWeaponID();
    // Getter and setter share one name and differ by signature. Both are static, so the equipped
    // slot can be read or changed without a menu object at hand.
    static void currentEquipedWeaponID(int32_t slotID);

    void OnEnable() override;

    void FadeAlpha(bool inOrOut) override;
    void SelectWeapon(int32_t slotID);
    void OnDragButton(glm::vec2 velocity);
    void UpdateButtons();
    void LoadWeaponInfo(int32_t slotID);
    void UpdateMoneyText();
    void BuyCurrentSelectedWeapon();
    int32_t GetNotificationValue() override;
    // Forwards to CloseMenu, which is also registered as a message, so both ways of closing the
    // panel run the same code.
    void CloseEvent() override { CloseMenu(); }
    void CloseMenu();
    // Authoring: prices from damage and weight, written into the catalogue.
    void GenerateWeaponPrices();
    // Works on plain numbers without a menu or a WeaponInfo, so a price can be worked out for
    // values that are not in the catalogue.
    static int32_t GeneratedPrice(float damage, float weight);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("weapons", &WeaponsMenu::weapons)
            .Add("weaponButtons", &WeaponsMenu::weaponButtons)
            .Add("equipedItemFrame", &WeaponsMenu::equipedItemFrame)
            .Add("moneyText", &WeaponsMenu::moneyText)
            .Add("weaponNameInfo", &WeaponsMenu::weaponNameInfo)
            .Add("weaponDamageInfo", &WeaponsMenu::weaponDamageInfo)
            .Add("weaponWeightInfo", &WeaponsMenu::weaponWeightInfo)
            .Add("weaponPriceText", &WeaponsMenu::weaponPriceText)
            .Add("weaponIconHolder", &WeaponsMenu::weaponIconHolder)
            .Add("weaponPurchaseButton", &WeaponsMenu::weaponPurchaseButton)
            .Add("scrollRect", &WeaponsMenu::scrollRect)
            .Add("scrollRectContent", &WeaponsMenu::scrollRectContent)
            .Add("scrollSpeed", &WeaponsMenu::scrollSpeed)
            .Add("fadeExceptions", &WeaponsMenu::fadeExceptions);
        // These two can be called by name; both take no argument, which is why the purchase works
        // on the current selection.
        f.Message("BuyCurrentSelectedWeapon", &WeaponsMenu::BuyCurrentSelectedWeapon).Message("CloseMenu", &WeaponsMenu::CloseMenu);
    }

private:
    // Takes a signed index, so the -1 that stands for no selection can be passed in as it is.
    bool Valid(int32_t slotID) const;
    void Buy(int32_t slotID);
};
