/*
 * Runs the outfit shop panel, where the player pages through unlocked outfits and rolls for a
 * locked one with coins or a rewarded video. unlockedSkins holds catalogue indices in the order
 * they were won, and currentSkinID is a position in that list, not a catalogue index. BuyRoll or
 * ActOnAdvert starts the roll, SolveOutfitRollRandom draws the outfit, and
 * NewItemAnimationCallback adds the win to the list and saves it. RollInProgress spans these steps
 * and blocks a second roll and closing the panel.
 */
#include "game/shops/OutfitCanvas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/ragdoll/OutfitManager.h"
#include "game/ragdoll/PlayerController.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/shops/PreviewGroup.h"
#include "game/shops/RollGroup.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

using engine::Preferences;

namespace {

constexpr float hideFadeTime = 0.15f;
constexpr float advertRequestDelay = 0.05f;
constexpr float advertResultDelay = 0.5f;
constexpr float rollButtonSpeed = 0.3f;
const char* const noMoneyText = "You don't have enough money!";
const char* const advertErrorText = "We were unable to show you advert. Try again please.";

// The number is the place in the unlock order, not the outfit: "unlocked_skins_2" holds the
// catalogue index of the list's third entry.
std::string UnlockedKey(size_t i) { return "unlocked_skins_" + std::to_string(i); }

void ShowError(const std::string& text) {
    if (DialogWindowsController::instance) DialogWindowsController::instance->CreateDefaultErrorWindow(text);
    else engine::Log::Warning(text);
}

void Click() { SoundManager::PlaySound(SoundManager::clickSoundPreset()); }

}  // namespace

// ---- the collection ------------------------------------------------------------------------

std::vector<int32_t> OutfitCanvas::lockedSkins() const {
    std::vector<int32_t> locked;
    for (const OutfitSkin& skin : skins)
        if (!SkinIsUnlocked(skin.outfitShopID)) locked.push_back(skin.outfitShopID);
    return locked;
}

bool OutfitCanvas::SkinIsUnlocked(int32_t skinID) const {
    return std::find(unlockedSkins.begin(), unlockedSkins.end(), skinID) != unlockedSkins.end();
}

void OutfitCanvas::LoadData() {
    // Outfit 0 is owned from the start and has no key, so the list is never empty and can be
    // indexed by currentSkinID. Stored values 4, 2, -1 under keys 1 to 3 give the list 0, 4, 2.
    unlockedSkins = {0};
    for (size_t i = 1; i < skins.size(); ++i) {
        int32_t v = Preferences::GetInt(UnlockedKey(i), -1);
        // -1 is both the end mark SaveData writes and the default for a missing key, so a fresh
        // save stops here at once.
        if (v == -1) break;
        // A stored index outside the catalogue, or one listed twice, is a damaged save: skip it.
        if (v < 0 || v >= static_cast<int32_t>(skins.size()) || SkinIsUnlocked(v)) {
            engine::Log::Warning("Stored outfit " + std::to_string(v) + " under " + UnlockedKey(i) + " is not in the catalogue; skipped");
            continue;
        }
        unlockedSkins.push_back(v);
    }
    currentSkinID = Preferences::GetInt("current_skin_shop_id", 0);
    if (currentSkinID < 0 || currentSkinID >= static_cast<int32_t>(unlockedSkins.size())) currentSkinID = 0;
}

void OutfitCanvas::SaveData() {
    const size_t count = unlockedSkins.size();
    for (size_t i = 1; i < count; ++i) Preferences::SetInt(UnlockedKey(i), unlockedSkins[i]);
    // The end mark goes right behind the last entry, so LoadData ignores any older keys after it.
    // The list 0, 4, 2 writes keys 1 and 2 and puts -1 under key 3.
    Preferences::SetInt(UnlockedKey(count), -1);
    // The two keys hold different numbers: "current_skin" the catalogue index,
    // "current_skin_shop_id" the position in unlockedSkins. With the list 0, 4, 2 and position 1
    // they become 4 and 1.
    Preferences::SetInt("current_skin", unlockedSkins[static_cast<size_t>(currentSkinID)]);
    Preferences::SetInt("current_skin_shop_id", currentSkinID);
    Preferences::Save();
}

const OutfitSkin* OutfitCanvas::Skin(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(skins.size())) return nullptr;
    return &skins[static_cast<size_t>(index)];
}

// ---- showing -------------------------------------------------------------------------------

void OutfitCanvas::OnEnable() {
    advertPending = false;  // a video answer that came while the panel was away is gone with it
    // Must come before UpdateCanvas, which indexes unlockedSkins with currentSkinID; loading
    // brings both into range.
    LoadData();
    UpdateCanvas();
}

void OutfitCanvas::FadeAlpha(bool inOrOut) {
    // Authored under the HUD so every level has it; the HUD hides itself while a shop is open,
    // so the panel stands on its own before it is shown.
    if (inOrOut && sceneObject().Parent()) sceneObject().SetParent(nullptr, false);
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, hideFadeTime, fadeExceptions);
}

void OutfitCanvas::FadeAlphaBuyMenu(bool inOrOut) {
    FadePanel(rollBuyGroupRoot.get(), inOrOut, UIFader::standartFadeInTime, hideFadeTime);
}

void OutfitCanvas::UpdateMoneyText() {
    if (moneyText) moneyText->text = std::to_string(Economy::money()) + "$";
}

void OutfitCanvas::UpdateCanvas() {
    UpdateMoneyText();
    int32_t shown = unlockedSkins[static_cast<size_t>(currentSkinID)];
    LoadPreviewSkin(shown);
    if (const OutfitSkin* skin = Skin(shown)) ShowSkin(*skin);
    if (previewStickmanAnimator) previewStickmanAnimator->Play("idle_outfit_show");
}

void OutfitCanvas::ShowSkin(const OutfitSkin& skin) {
    if (!previewGroup) return;
    previewGroup->ChangeSkinNameText(skin.displayName);
    previewGroup->UpdateSkinInfo(skin);
}

void OutfitCanvas::LoadPreviewSkin(int32_t outfitManagerSkinID) {
    if (!previewStickmanOutfit) return;
    IOutfitLimbsHolder* holder = previewStickmanOutfit->limbsHolder();
    const auto& presets = previewStickmanOutfit->outfitPresets;
    // The catalogue index is used directly as the preset index, so outfitPresets has to follow the
    // catalogue's order. An index without a preset leaves the previous preview standing.
    if (!holder || outfitManagerSkinID < 0 || outfitManagerSkinID >= static_cast<int32_t>(presets.size())) {
        engine::Log::Warning("The outfit preview can not show outfit " + std::to_string(outfitManagerSkinID));
        return;
    }
    previewStickmanOutfit->currentPreset = outfitManagerSkinID;
    previewStickmanOutfit->LoadPreset(*holder, presets[static_cast<size_t>(outfitManagerSkinID)]);
}

void OutfitCanvas::ListSkin(int32_t direction) {
    const int32_t count = static_cast<int32_t>(unlockedSkins.size());
    currentSkinID += direction;
    // Paging wraps at both ends: with three outfits, -1 from position 0 leads to 2, and +1 from
    // position 2 leads to 0.
    if (currentSkinID < 0) currentSkinID = count - 1;
    if (currentSkinID >= count) currentSkinID = 0;
    // The skills follow the shown outfit at once and are stored by ApplySkinSkills; the position
    // itself is stored later by SaveData, when the panel closes or an outfit is won.
    if (const OutfitSkin* skin = Skin(unlockedSkins[static_cast<size_t>(currentSkinID)])) ApplySkinSkills(*skin);
    Click();
    UpdateCanvas();
}

void OutfitCanvas::ApplySkinSkills(const OutfitSkin& skin) {
    Preferences::SetFloat("skinDamageMultiplier", skin.skinSkills.damageMultiplier);
    Preferences::SetFloat("skinJumpForceMultiplier", skin.skinSkills.jumpForceMultiplier);
    Preferences::SetFloat("skinRotateForceMultiplier", skin.skinSkills.rotateForceMultiplier);
    Preferences::Save();
}

// ---- the buy menu --------------------------------------------------------------------------

bool OutfitCanvas::RollInProgress() const {
    // advertPending covers the time from asking for a video until its result is acted on,
    // rollState the rolling itself, and resultPending the time from the draw until the win is
    // stored.
    return resultPending || advertPending || (rollGroup && rollGroup->rollState != RollGroup::RollState::none);
}

void OutfitCanvas::ShowRollBuy() {
    Click();
    if (RollInProgress()) return;
    // With nothing left to win, the menu shows its "all unlocked" group in place of the purchase
    // group.
    if (lockedSkins().empty()) ChangeBuyMenuToUnlockedAllSkin();
    // Holds the button's animation still while the menu is open; CloseBuyMenu sets the speed back
    // to 0.3.
    if (outfitCanvasAnimator) outfitCanvasAnimator->SetFloat("roll_button_speed", 0);
    FadeAlphaBuyMenu(true);
}

void OutfitCanvas::ChangeBuyMenuToUnlockedAllSkin() {
    if (unlockedAllBuyGroup) unlockedAllBuyGroup->SetActive(true);
    if (usualBuyGroup) usualBuyGroup->SetActive(false);
}

void OutfitCanvas::CloseBuyMenu() {
    Click();
    if (outfitCanvasAnimator) outfitCanvasAnimator->SetFloat("roll_button_speed", rollButtonSpeed);
    FadeAlphaBuyMenu(false);
}

void OutfitCanvas::BuyRoll() {
    // A second tap while the menu fades out, or a menu left open with nothing to win, must not
    // take the price for a roll that cannot start.
    if (RollInProgress() || lockedSkins().empty()) return;
    // Having exactly the price is enough.
    if (Economy::money() < oneRollPrice) {
        ShowError(noMoneyText);
        return;
    }
    Click();
    SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
    Economy::money(Economy::money() - oneRollPrice);
    if (NAnalytics::inst) NAnalytics::inst->OnCoinsSpend(oneRollPrice, MoneySpendType::BuyLootbox, "outfit_lootbox");
    UpdateMoneyText();
    // Set before the roll starts, because SolveOutfitRollRandom reads it to choose the luck bonus
    // and purchase type.
    lastRollLaunchType = RollLaunchType::coins;
    if (rollGroup) rollGroup->StartRollingProcess();
    CloseBuyMenu();
}

engine::Routine OutfitCanvas::command(std::function<void()> action, float delay) {
    // The action and delay are taken by value, so they live in the routine's own frame across the
    // wait, after the caller has returned.
    co_await engine::WaitSeconds{delay};
    if (action) action();
}

void OutfitCanvas::GetRollForAdvert() {
    if (RollInProgress() || lockedSkins().empty()) return;  // one video for one roll
    // Set before the short delay, so a second tap within those 0.05 s is already refused.
    advertPending = true;
    engine::StartRoutine(this, command([this] { RequestAdvert(); }, advertRequestDelay));
}

void OutfitCanvas::RequestAdvert() {
    if (!AdManager::instance) {
        // Without an ad manager the request ends as an error on the usual path, which also clears
        // advertPending.
        GetRollForAdvertCallback(RewardedResult::error);
        return;
    }
    RewardedParams params;
    // The answer can come long after the request, so the callback holds a Ref and tests it instead
    // of keeping a bare this.
    params.callback = [self = engine::Ref<OutfitCanvas>(this)](RewardedResult result) {
        if (self) self->GetRollForAdvertCallback(result);
    };
    AdManager::instance->ShowRewarded(std::move(params));
}

void OutfitCanvas::GetRollForAdvertCallback(RewardedResult result) {
    // Good and bad results alike wait 0.5 s; advertPending stays set meanwhile, so no other roll
    // can slip in.
    engine::StartRoutine(this, command([this, result] { ActOnAdvert(result); }, advertResultDelay));
}

void OutfitCanvas::ActOnAdvert(RewardedResult result) {
    advertPending = false;
    // Only a completed video earns a roll; every other result closes the menu and shows the
    // message.
    if (result != RewardedResult::complete) {
        CloseBuyMenu();
        ShowError(advertErrorText);
        return;
    }
    Click();
    lastRollLaunchType = RollLaunchType::advert;
    if (rollGroup) rollGroup->StartRollingProcess();
    CloseBuyMenu();
}

// ---- the result ----------------------------------------------------------------------------

void OutfitCanvas::SolveOutfitRollRandom() {
    SkinSolver solver;
    for (size_t i = 0; i < skins.size(); ++i) {
        int32_t id = static_cast<int32_t>(i);
        // The solver gets the whole catalogue with an owned flag for each outfit, so the number it
        // returns can be used as a catalogue index.
        solver.skins.push_back({id, skins[i].dropChance, SkinIsUnlocked(id)});
    }
    const bool advert = lastRollLaunchType == RollLaunchType::advert;
    solver.additionalLuckPercent = advert ? advertAdditionalLuckPercent : coinsAdditionalLuckPercent;
    solver.purchaseType = advert ? RandomPurchaseType::advert : RandomPurchaseType::coins;
    int32_t r = RandomHelper::GetRandomSkin(solver);
    // -1 means no outfit was drawn. An outfit already owned counts as a loss too, which keeps
    // duplicates out of unlockedSkins.
    if (r == -1 || SkinIsUnlocked(r)) {
        UnlockNewItemFailed();
        return;
    }
    lastUnlockedSkin = r;
    UnlockNewItem();
}

void OutfitCanvas::UnlockNewItem() {
    // Must be set before the animation or the direct call below, since NewItemAnimationCallback
    // does nothing without it.
    resultPending = true;
    if (rollGroup) rollGroup->UnlockNewItem();
    if (outfitCanvasAnimator) outfitCanvasAnimator->Play("unlockNewItem");
    else NewItemAnimationCallback();  // nothing animates the win: hand it over at once
}

void OutfitCanvas::UnlockNewItemFailed() {
    if (rollGroup) rollGroup->UnlockNewItemFailed();
    if (outfitCanvasAnimator) outfitCanvasAnimator->Play("unlockNewItemFailed");
}

void OutfitCanvas::NewItemAnimationCallback() {
    if (!resultPending) return;  // an animation replayed without a won outfit
    // Cleared first, so a repeated animation event can not add the same outfit twice.
    resultPending = false;
    unlockedSkins.push_back(lastUnlockedSkin);
    // The new outfit becomes the current one: adding 2 to the list 0, 4 puts it at position 2.
    // Saving follows at once, so the win does not wait for the panel to close.
    currentSkinID = static_cast<int32_t>(unlockedSkins.size()) - 1;
    SaveData();
    LoadPreviewSkin(lastUnlockedSkin);
    if (const OutfitSkin* skin = Skin(lastUnlockedSkin)) {
        ShowSkin(*skin);
        ApplySkinSkills(*skin);
    }
    if (rollGroup) rollGroup->ReturnRollItemsToStartPoint();
}

// ---- closing -------------------------------------------------------------------------------

int32_t OutfitCanvas::GetNotificationValue() {
    // Reads the stored state afresh, so the number is right even if the panel has not been enabled
    // yet.
    LoadData();
    int32_t locked = static_cast<int32_t>(lockedSkins().size());
    // Counts the rolls the player can pay for, up to the number of locked outfits: 3 locked, 250
    // coins and a price of 100 give 2. A price of zero or less skips the division and gives all
    // locked outfits.
    return oneRollPrice > 0 ? std::min(locked, Economy::money() / oneRollPrice) : locked;
}

void OutfitCanvas::CloseEvent() {
    // An open buy menu takes the back key first and the panel itself only the next one; during a
    // roll with the menu closed, the key closes nothing.
    if (rollBuyGroupRoot && rollBuyGroupRoot->ActiveSelf()) {
        CloseBuyMenu();
    } else if (!RollInProgress()) {
        Close();
        return;
    }
    // The panel stays open: the next back key is its own again.
    KeyEventHandler::instance()->SetCloseEventHandler(this);
}

void OutfitCanvas::Close() {
    // A paid roll must show its result first: closing under it would lose the win.
    if (RollInProgress()) return;
    Click();
    // Stores the outfit chosen by paging before the player's figure gets it; the figure takes the
    // catalogue index, not the position.
    SaveData();
    if (PlayerController::instance) PlayerController::instance->LoadStickmanAnimationSkinPreset(unlockedSkins[static_cast<size_t>(currentSkinID)]);
    if (GameCanvas::instance) GameCanvas::instance->FadeAlpha(true);
    FadeAlpha(false);
}

// ---- animation callbacks -------------------------------------------------------------------

void OutfitCanvasCallback::NewItemAnimationCallback() {
    // Passes the event on to the panel, which ignores it unless a win is waiting.
    if (outfitCanvas) outfitCanvas->NewItemAnimationCallback();
}

void OutfitCanvasCallback::PlayDrummRoll() {
    if (outfitCanvas && outfitCanvas->rollGroup) outfitCanvas->rollGroup->PlayDrummRoll();
}
