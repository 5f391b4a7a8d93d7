/*
 * Runs the weapons shop panel: tapping a button selects its slot and, if the weapon is owned,
 * equips it, while a purchase goes through a dialog to Buy. Selection and equipment are kept
 * apart: the selected slot is a member of the menu, the equipped one lives in Preferences, so a
 * locked weapon can be viewed while another stays equipped. Changes are written first and
 * UpdateButtons then redraws from the stored values. The weapons and weaponButtons lists run in
 * parallel, indexed by slot. Closing the menu hands the equipped slot to the player's weapon
 * manager.
 */
#include "game/shops/WeaponsMenu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/core/NFunc.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/WeaponManager.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/shops/StuntShop.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

using engine::Preferences;
using Nimbrel::Utils::NBFuncExt;

namespace {

constexpr float updateDelay = 0.01f;
const engine::Color noTextColor{0.8745098f, 0.24313726f, 0.24313726f, 1};
const engine::Color yesTextColor{0.7882353f, 0.8745098f, 0.24313726f, 1};

// Rounded from the value as authored: 0.45 is stored as 0.4499999... and must still read 0.5.
std::string OneDecimal(float value) {
    char text[32];
    // Six significant digits drop the float's error before rounding: 0.45f prints as "0.45", times
    // 10 is 4.5, round gives 5, and the result reads "0.5". Formatting the float directly with one
    // decimal would give "0.4".
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    std::snprintf(text, sizeof text, "%.1f", std::round(std::strtod(text, nullptr) * 10) / 10);
    return text;
}

// A copy of an icon's tree of images, for the enlarged icon of the info area.
engine::SceneObject* CopyIcon(const engine::SceneObject& source, engine::SceneObject* parent) {
    engine::SceneObject* copy = engine::Engine::Current().CreateObject(source.name, parent);
    if (auto* from = source.GetComponent<engine::RectTransform>()) {
        auto* to = copy->AddComponent<engine::RectTransform>();
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->pivot = from->pivot;
        to->anchoredPosition = from->anchoredPosition;
        to->sizeDelta = from->sizeDelta;
    }
    // Local position is not copied, since a rectangle gets its place from the anchors and
    // anchoredPosition above.
    copy->transform.SetLocalScale(source.transform.localScale());
    copy->transform.SetLocalRotation(source.transform.localRotation());
    if (auto* from = source.GetComponent<engine::Image>()) {
        auto* to = copy->AddComponent<engine::Image>();
        to->sprite = from->sprite;
        to->color = from->color;
        // The copy is only for show and must not catch pointer events meant for the controls
        // around it.
        to->raycastTarget = false;
    }
    // Recurses through the whole tree. The parent must not lie inside source, or the walk would
    // meet the copies it is adding.
    for (const auto& child : source.Children()) CopyIcon(*child, copy);
    return copy;
}

}  // namespace

// ---- WeaponInfo ---------------------------------------------------------------------------

WeaponPurchaseState WeaponInfo::purchaseState() const {
    // Weapon 0 is owned from the start and needs no stored flag, so a new player has something to
    // equip.
    if (id == 0) return WeaponPurchaseState::unlocked;
    return Preferences::GetInt("weapon_" + std::to_string(id), 0) == 1 ? WeaponPurchaseState::unlocked : WeaponPurchaseState::locked;
}

void WeaponInfo::purchaseState(WeaponPurchaseState value) const {
    // The getter treats only a stored 1 as unlocked, so the enum's unlocked value has to stay 1.
    // The method can be const because it writes to the store and not to the record.
    Preferences::SetInt("weapon_" + std::to_string(id), static_cast<int32_t>(value));
}

// ---- WeaponButton -------------------------------------------------------------------------

void WeaponButton::OnPointerDown(const engine::PointerEventData&) {
    if (weaponsMenu) weaponsMenu->SelectWeapon(slotID);
}

void WeaponButton::OnDrag(const engine::PointerEventData& e) {
    if (weaponsMenu) weaponsMenu->OnDragButton(e.delta);
}

void WeaponButton::ApplySpriteRenderer(const ImageCorrection& correction, const std::vector<engine::Ref<engine::Image>>& images) {
    for (const auto& image : images)
        if (image) correction(*image);
}

void WeaponButton::Tint(const engine::Color& weaponColor, const engine::Color& slotColor) {
    // Replaces each image's whole colour, alpha included, so the colour sets must carry the wanted
    // opacity.
    ApplySpriteRenderer([&](engine::Image& i) { i.color = weaponColor; }, weaponImages);
    ApplySpriteRenderer([&](engine::Image& i) { i.color = slotColor; }, slotImages);
}

void WeaponButton::SetEquiped() {
    if (lockImage) lockImage->SetActive(false);
    Tint(weaponColors.equipedSlotColor, slotColors.equipedSlotColor);
}

void WeaponButton::SetUnlocked() {
    if (lockImage) lockImage->SetActive(false);
    Tint(weaponColors.unlockedSlotColor, slotColors.unlockedSlotColor);
}

void WeaponButton::SetLocked() {
    if (lockImage) lockImage->SetActive(true);
    Tint(weaponColors.lockedSlotColor, slotColors.lockedSlotColor);
}

void WeaponButton::SetNotification(bool active) {
    if (notification) notification->SetActive(active);
}

// ---- WeaponsMenu --------------------------------------------------------------------------

int32_t WeaponsMenu::currentEquipedWeaponID() { return Preferences::GetInt("currentWeaponID", 0); }

void WeaponsMenu::currentEquipedWeaponID(int32_t slotID) { Preferences::SetInt("currentWeaponID", slotID); }

bool WeaponsMenu::Valid(int32_t slotID) const {
    // The sign is tested first because -1 cast to size_t would become a huge number. Both lists
    // are checked since callers index both. A valid slot may still hold a null button, which
    // callers test for themselves.
    return slotID >= 0 && static_cast<size_t>(slotID) < weapons.size() && static_cast<size_t>(slotID) < weaponButtons.size();
}

void WeaponsMenu::OnEnable() {
    // The redraw comes about 0.01 seconds after enabling, not within OnEnable, so until then the
    // panel shows its previous contents.
    NBFuncExt::Wait(this, [this] { UpdateButtons(); }, updateDelay);
}

void WeaponsMenu::FadeAlpha(bool inOrOut) {
    // Authored under the HUD, which hides itself while a shop is open: the panel stands alone.
    if (inOrOut && sceneObject().Parent()) sceneObject().SetParent(nullptr, false);
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, UIFader::standartFadeOutTime, fadeExceptions);
}

void WeaponsMenu::UpdateMoneyText() {
    if (moneyText) moneyText->text = std::to_string(Economy::money()) + "$";
}

void WeaponsMenu::UpdateButtons() {
    UpdateMoneyText();
    // -1 means nothing has been selected yet. The equipped slot fills it in once; after that,
    // redraws keep the player's selection.
    if (currentSelectedWeaponID == -1) currentSelectedWeaponID = currentEquipedWeaponID();
    if (!Valid(currentSelectedWeaponID)) {
        // A stored slot this catalogue does not have: show the starting weapon.
        engine::Log::Warning("No weapon slot " + std::to_string(currentSelectedWeaponID) + "; showing slot 0");
        currentSelectedWeaponID = 0;
        // Slot 0 is invalid too when either list is empty, and the indexing further down would
        // then run out of bounds.
        if (!Valid(0)) return;
    }
    for (size_t i = 0; i < weaponButtons.size() && i < weapons.size(); ++i) {
        WeaponButton* button = weaponButtons[i].get();
        if (!button) continue;
        // The equipped test uses the button's slotID while ownership and price use the index i, so
        // each button's slotID must equal its position in the list. Equipped is tested first, so
        // that slot is drawn as equipped whatever its purchase flag says.
        if (currentEquipedWeaponID() == button->slotID) {
            button->SetEquiped();
            button->SetNotification(false);
        } else if (!weapons[i].owned()) {
            // The badge marks a locked weapon the player can pay for now: with a price of 500 it
            // shows at 500 and not at 499.
            button->SetNotification(Economy::money() >= weapons[i].price);
            button->SetLocked();
        } else {
            button->SetUnlocked();
            button->SetNotification(false);
        }
    }
    const auto selected = static_cast<size_t>(currentSelectedWeaponID);
    WeaponButton* button = weaponButtons[selected].get();
    auto* buttonRect = button ? button->sceneObject().GetComponent<engine::RectTransform>() : nullptr;
    if (equipedItemFrame && buttonRect) Stunts::SetScreenPosition(*equipedItemFrame, Stunts::ScreenPosition(*buttonRect));
    LoadWeaponInfo(currentSelectedWeaponID);
    bool locked = !weapons[selected].owned();
    if (weaponPurchaseButton) weaponPurchaseButton->SetActive(locked);
    if (locked && weaponPriceText) weaponPriceText->text = std::to_string(weapons[selected].price) + "$";
}

void WeaponsMenu::LoadWeaponInfo(int32_t slotID) {
    if (!Valid(slotID)) return;
    const WeaponInfo& weapon = weapons[static_cast<size_t>(slotID)];
    if (weaponNameInfo) weaponNameInfo->text = weapon.name;
    if (weaponWeightInfo) weaponWeightInfo->text = OneDecimal(weapon.weight);
    // The factor of 10 is for display only, so a damage of 0.45 reads "4.5". GeneratedPrice works
    // from the unscaled value.
    if (weaponDamageInfo) weaponDamageInfo->text = OneDecimal(weapon.damage * 10);
    if (!weaponIconHolder) return;
    // Because destruction is deferred, the list of children can be walked while its members are
    // being destroyed.
    for (const auto& old : weaponIconHolder->Children()) engine::Destroy(old.get());  // copies go at the end of the frame
    WeaponButton* button = weaponButtons[static_cast<size_t>(slotID)].get();
    if (!button || !button->weaponIconGroup) return;
    engine::SceneObject* copy = CopyIcon(*button->weaponIconGroup, weaponIconHolder.get());
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
        // Centred on the holder, whatever the icon's place in its slot.
        rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.5f);
        rect->anchoredPosition = glm::vec2(0);
    }
    copy->transform.SetLocalPosition(glm::vec3(0));
    // The unlocked colour is used whatever the weapon's state, so a locked weapon appears here
    // without its locked tint.
    const engine::Color tint = button->weaponColors.unlockedSlotColor;
    for (auto* image : copy->GetComponentsInChildren<engine::Image>(true)) image->color = tint;
}

void WeaponsMenu::SelectWeapon(int32_t slotID) {
    // Tapping the slot that is already selected does nothing, not even play the click sound.
    if (slotID == currentSelectedWeaponID || !Valid(slotID)) return;
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    currentSelectedWeaponID = slotID;
    // A locked weapon is only selected, and the equipped slot stays as it was. This must come
    // before UpdateButtons, which reads the equipped slot back from the store.
    if (weapons[static_cast<size_t>(slotID)].owned()) currentEquipedWeaponID(slotID);
    UpdateButtons();
}

// The argument is the pointer's movement from the drag event, and the result replaces the list's
// velocity instead of adding to it. With a scrollSpeed of 2, a movement of 10 downward sets -20.
void WeaponsMenu::OnDragButton(glm::vec2 velocity) {
    if (!scrollRect || !scrollRectContent) return;
    if (scrollRectContent->anchoredPosition.y < 0) scrollRectContent->anchoredPosition.y = 0;
    // Screen y grows downward, the list's upward.
    scrollRect->velocity = glm::vec2(0, -scrollSpeed * velocity.y);
}

void WeaponsMenu::BuyCurrentSelectedWeapon() {
    if (!Valid(currentSelectedWeaponID) || weapons[static_cast<size_t>(currentSelectedWeaponID)].owned()) return;
    const WeaponInfo& weapon = weapons[static_cast<size_t>(currentSelectedWeaponID)];
    auto* dialogs = DialogWindowsController::instance.get();
    if (!dialogs) {
        engine::Log::Warning("The weapons shop has no dialog to ask with");
        return;
    }
    if (Economy::money() < weapon.price) {
        // The number before the braces matches the count of buttons listed. A null callback leaves
        // a button with no action of its own.
        dialogs->CreateWindow("You don't have enough $ to purchase \"" + weapon.name + "\".", 1,
                              {VBS{nullptr, "OK", dialogs->standartTextColor, dialogs->standartButtonColor}});
        return;
    }
    // Copied before the dialog opens, so the answer applies to the weapon named in the question
    // even if the selection changes meanwhile.
    const int32_t slot = currentSelectedWeaponID;
    dialogs->CreateWindow("Are you sure you want to purchase \"" + weapon.name + "\" ?", 2,
                          {VBS{nullptr, "No", noTextColor, dialogs->standartButtonColor},
                           VBS{[self = engine::Ref<WeaponsMenu>(this), slot] { if (self) self->Buy(slot); }, "Yes",
                               yesTextColor, dialogs->standartButtonColor}});
}

void WeaponsMenu::Buy(int32_t slotID) {
    // Checked again: a second tap, or money spent since the dialog opened, must not pay twice
    // or take the balance below zero.
    if (!Valid(slotID)) return;
    const WeaponInfo& weapon = weapons[static_cast<size_t>(slotID)];
    // A balance equal to the price is enough and leaves exactly 0.
    if (weapon.owned() || Economy::money() < weapon.price) return;
    SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
    // Payment, unlock and equipping all come before Save, and the redraw follows them because it
    // reads money, ownership and the equipped slot afresh.
    Economy::money(Economy::money() - weapon.price);
    weapon.purchaseState(WeaponPurchaseState::unlocked);
    currentEquipedWeaponID(slotID);
    Preferences::Save();
    UpdateButtons();
    if (NAnalytics::inst) NAnalytics::inst->OnCoinsSpend(weapon.price, MoneySpendType::BuyWeapon, weapon.name);
}

int32_t WeaponsMenu::GetNotificationValue() {
    int32_t count = 0;
    // Each weapon is held against the full balance, not a running total: with 100 in hand, prices
    // of 60, 80 and 120 count as 2.
    for (const WeaponInfo& weapon : weapons)
        if (weapon.id != 0 && !weapon.owned() && weapon.price <= Economy::money()) ++count;
    return count;
}

void WeaponsMenu::CloseMenu() {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    // Taps in the shop only store the equipped slot; the player's weapon is loaded here, on
    // closing.
    if (PlayerController::instance && PlayerController::instance->weaponManager)
        PlayerController::instance->weaponManager->LoadPlayerPreset(currentEquipedWeaponID());
    // SelectWeapon changes the equipped slot without saving, so this call commits it.
    Preferences::Save();
    FadeAlpha(false);
    if (GameCanvas::instance) GameCanvas::instance->FadeAlpha(true);
    if (TutorialManager::instance) TutorialManager::instance->OnCanvasMenuClosed(0);
}

int32_t WeaponsMenu::GeneratedPrice(float damage, float weight) {
    // Weight must not exceed 0.5: beyond that the base is negative, and a fractional power of it
    // is NaN. For damage 1 and weight 0.5 the terms are 32 and 0, so a is 96.
    float a = 3.0f * (std::pow(2.0f * damage, 5.0f) + std::pow(1.5f * (0.5f - weight), 3.2f));
    // Moves up to the next multiple of ten, and strictly up: 96 becomes 100, and an exact 90 also
    // becomes 100.
    float p = a + (10.0f - std::fmod(a, 10.0f));
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(p));
    engine::Log::Info(text);
    // Rounding before the cast matters because a float sum just under 100 would otherwise be cut
    // to 99.
    return static_cast<int32_t>(std::nearbyint(p));  // the default rounding: halves to even
}

void WeaponsMenu::GenerateWeaponPrices() {
    // Overwrites the price of each record in memory. Purchase flags are keyed by weapon id, so
    // ownership is unaffected.
    for (WeaponInfo& weapon : weapons) weapon.price = GeneratedPrice(weapon.damage, weapon.weight);
}
