/*
 * Runs a shop panel in which stunts are dragged from a scrolling list into inventory cells, bought
 * on the way if they are not owned, and dragged back out to free a cell. List buttons and cell
 * pictures turn pointer events into drags, while the purchaser holds what they share: the finger's
 * position, the stunt being dragged, the hovered cell and an idle or purchasing state. A release
 * over an empty cell equips an owned stunt at once; otherwise a dialog asks first, and hover
 * changes are ignored until it is answered. Cells are saved by index in the preferences, and a
 * delayed refresh rebuilds cells and buttons from what was saved, so changes must be saved before
 * a refresh.
 */
#include "game/shops/StuntShop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelFade.h"
#include "game/ui/StuntHotkeyButton.h"
#include "game/ui/UIFader.h"

using engine::Preferences;

namespace Stunts {

namespace {

// Share of the remaining gap closed per second of frame time: at 60 frames a second a step covers
// 8 / 60, about 13% of it.
constexpr float followSharpness = 8;
// Flight progress per second; 1 / (10 / 3) gives the 0.3 s flight.
constexpr float returnSpeed = 10.0f / 3.0f;
const engine::Color opaque{1, 1, 1, 1};
const engine::Color clear{0, 0, 0, 0};

void SetHits(const std::vector<engine::Ref<engine::CanvasRenderer>>& graphics, bool on) {
    for (const auto& g : graphics)
        if (g) g->raycastTarget = on;
}

// One step of a smoothed follow of the finger.
void FollowStep(engine::RectTransform& rect, glm::vec2 target) {
    glm::vec2 now = ScreenPosition(rect);
    // The clamp stops long frames from overshooting: at 0.2 s the product is 1.6, and k = 1 lands
    // exactly on the target.
    float k = std::clamp(followSharpness * engine::Time::DeltaTime(), 0.0f, 1.0f);
    SetScreenPosition(rect, now + (target - now) * k);
}

// A linear flight of 0.3 s from where the rectangle is to `end`; Step moves it one frame on
// and is false once the flight is over.
struct Flight {
    engine::Ref<engine::RectTransform> rect;
    glm::vec2 start, end;
    float t = 0;

    // Without a rectangle the start falls back to `to`, so nothing is dereferenced, and the first
    // Step ends the flight.
    Flight(engine::Ref<engine::RectTransform> r, glm::vec2 to) : rect(r), start(r ? ScreenPosition(*r) : to), end(to) {}
    bool Step() {
        // Tested before advancing, so the step that passes 1 still draws the end position and
        // returns true. With 0.2 s frames t goes 0.67, then 1.33 clamped to 1, and the third call
        // returns false.
        if (t > 1 || !rect) return false;
        t += engine::Time::DeltaTime() * returnSpeed;
        SetScreenPosition(*rect, start + (end - start) * std::clamp(t, 0.0f, 1.0f));
        return true;
    }
};

std::string PriceText(int32_t price) { return std::to_string(price) + " $"; }

}  // namespace

// The centre is used rather than the pivot, so rectangles with different pivots can be compared
// and flown to one another.
glm::vec2 ScreenPosition(const engine::RectTransform& rect) { return rect.ScreenBounds().Center(); }

// Moves by a difference instead of assigning a position, so the rectangle's anchors and pivot need
// not be known here.
void SetScreenPosition(engine::RectTransform& rect, glm::vec2 screen) {
    engine::SceneObject* parent = rect.sceneObject().Parent();
    auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    glm::vec2 now = ScreenPosition(rect);
    if (!parentRect) {
        // Screen y and anchored y run in opposite directions: going from (100, 200) to (130, 180)
        // adds (30, 20).
        rect.anchoredPosition += glm::vec2(screen.x - now.x, now.y - screen.y);
        return;
    }
    // Both points go through the parent's conversion, so its scale and offset are accounted for in
    // the difference.
    rect.anchoredPosition += parentRect->ScreenToLocal(screen) - parentRect->ScreenToLocal(now);
}

// ---- StuntButton --------------------------------------------------------------------------

void StuntButton::Play(const std::string& s) {
    if (anim) anim->Play(s);
}

void StuntButton::OnPointerDown(const engine::PointerEventData& e) {
    scrollingList = false;
    // A gliding list stops under the finger, so a stunt picked up returns to where it was.
    if (purchaser && purchaser->stuntsScrollRect) purchaser->stuntsScrollRect->OnPointerDown(e);
    // An equipped button keeps its state, and that is what makes OnDrag refuse to pick it up.
    if (state == StuntButtonState::idle) state = StuntButtonState::selected;
    if (anim) anim->Play("onSelect", 0, 0);
    if (purchaser) purchaser->OnSelectStunt(this);
}

// Decides between scrolling and carrying from the movement since the press. A scroll lasts until
// release, and a stunt already being carried can no longer turn into a scroll.
void StuntButton::OnDrag(const engine::PointerEventData& e) {
    if (!purchaser) return;
    if (scrollingList) {
        purchaser->stuntsScrollRect->OnDrag(e);
        return;
    }
    if (state == StuntButtonState::drag) purchaser->pointerPosition = e.position;
    glm::vec2 moved = e.position - e.pressPosition;
    // A move of (50, 20) scrolls because 50 > 40; a move of (50, 30) does not, because 50 < 60,
    // and goes on to pick up the stunt.
    if (state != StuntButtonState::drag && purchaser->stuntsScrollRect && std::abs(moved.x) > 2 * std::abs(moved.y)) {
        scrollingList = true;  // along the list: it scrolls; toward the cells: the stunt comes along
        purchaser->stuntsScrollRect->OnDrag(e);
        return;
    }
    // Equipped buttons and those flying home stay put. The drag state is refused too, so StartDrag
    // runs once per drag and the start position is not overwritten halfway.
    if (Returning() || (state != StuntButtonState::idle && state != StuntButtonState::selected)) return;
    Stunt* stunt = purchaser->stuntsHolder ? purchaser->stuntsHolder->GetStunt(stuntName) : nullptr;
    if (!stunt) return;
    // A stunt that is neither owned nor affordable cannot leave the list; its select animation and
    // description are shown instead.
    if (!stunt->owned() && Economy::money() < stunt->price) {
        if (anim) anim->Play("onSelect", 0, 0);
        purchaser->OnSelectStunt(this);
        return;
    }
    state = StuntButtonState::drag;
    purchaser->pointerPosition = e.position;
    StartDrag(e.position);
}

void StuntButton::OnPointerUp(const engine::PointerEventData& e) {
    // The scroll rectangle received the press, so it gets the release as well, even when the
    // gesture became a stunt drag.
    if (purchaser && purchaser->stuntsScrollRect) purchaser->stuntsScrollRect->OnPointerUp(e);
    if (scrollingList) {
        scrollingList = false;
        return;
    }
    if (purchaser) purchaser->OnStuntButtonUp();
}

// Remembers where the button came from and how it was gripped, then lifts it out of the list. The
// start is kept in screen coordinates because the parent changes during the drag.
void StuntButton::StartDrag(glm::vec2 pointer) {
    if (!rect) rect = sceneObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    startPosition = ScreenPosition(*rect);
    // Keeps the grip: a button centred at (200, 300) and caught at (210, 290) stores (-10, 10),
    // which OnUpdate adds to the finger's position.
    dragPositionOffset = startPosition - pointer;
    if (purchaser->dragStuntRoot) {
        sceneObject().SetParent(purchaser->dragStuntRoot.get(), false);
        // The new parent may place the same anchored position elsewhere, so the button is put back
        // where it was on screen.
        SetScreenPosition(*rect, startPosition);
    }
    Play("onCanDropStunt");
    purchaser->currentDragableStunt = this;
    // The button travels under the finger and would catch the pointer itself; with its hits off,
    // the cell beneath can report being entered.
    SetRaycastTarget(false);
}

void StuntButton::OnUpdate() {
    // canMove is false while the purchase dialog is open, which holds the button over its cell.
    if (state != StuntButtonState::drag || Returning() || !canMove || !rect || !purchaser) return;
    FollowStep(*rect, purchaser->pointerPosition + dragPositionOffset);
}

// Handles the release: an empty hovered cell takes the stunt, while an occupied cell or no cell
// sends it back to the list.
void StuntButton::StopDrag() {
    DropableStuntCell* cell = purchaser ? purchaser->hoveredDropCell() : nullptr;
    if (cell && cell->currentStunt.isNull()) {
        purchaser->OnDropStunt();
        return;
    }
    if (state != StuntButtonState::drag || Returning()) return;
    Play("idle");
    // With false, the routine leaves the idle animation and the hits to this method, which handles
    // both at release instead of after the flight.
    returnRoutine = engine::StartRoutine(this, returnToStartPosition(false));
    if (purchaser) purchaser->currentDragableStunt = nullptr;
    SetRaycastTarget(true);
}

void StuntButton::SetRaycastTarget(bool on) { SetHits(raycastFilterObjects, on); }

// Locked is a look, not a state of its own: the state becomes idle, so an affordable stunt can
// still be dragged to buy it.
void StuntButton::SetLockedState() {
    state = StuntButtonState::idle;
    if (lockImage) lockImage->SetActive(true);
    Play("colorNormal");
    Play("idle");
}

void StuntButton::SetUnequipedState() {
    if (lockImage) lockImage->SetActive(false);
    Play("colorNormal");
    Play("idle");
}

// Changes the look and the hits but not `state`; LoadInfo sets idle_equiped before calling it.
void StuntButton::SetEquipedState() {
    if (lockImage) lockImage->SetActive(false);
    Play("onEquip");
    Play("idle");
    if (notification) notification->SetActive(false);
    Play("onSelect");
    SetRaycastTarget(true);
}

// Called when a stunt taken out of a cell has landed on its list button; the state was already set
// to idle by OnCompleteReturnStunt.
void StuntButton::OnRestoredCell() {
    if (lockImage) lockImage->SetActive(false);
    Play("onSelect");
    Play("colorNormal");
}

void StuntButton::SetNotification(bool active) {
    if (notification) notification->SetActive(active);
    Play("onSelect");
}

// The flag keeps the purchaser's OnUpdate from restarting the hover animation on each frame.
void StuntButton::SetHoveredOverCell(bool hovered) {
    isHoveredOverCell = hovered;
    Play(hovered ? "onHoveredOverCell" : "onCanDropStunt");
}

void StuntButton::ReturnToStartPosition() {
    if (!Returning()) returnRoutine = engine::StartRoutine(this, returnToStartPosition(true));
}

// Unlike ReturnToStartPosition, this replaces a return that is already running instead of giving
// way to it.
void StuntButton::ReturnOnEquip() {
    engine::StopRoutine(returnRoutine);
    returnRoutine = engine::StartRoutine(this, returnToStartPositionOnEquip());
}

// Flies the button home and only then puts it back under the list. `afterNo` marks a declined
// purchase, where the idle animation and the hits are restored here.
engine::Routine StuntButton::returnToStartPosition(bool afterNo) {
    if (afterNo) Play("idle");
    for (Flight flight(rect, startPosition); flight.Step();) co_await engine::EndOfFrame{};
    // The state stays at drag during the flight; the Returning() test in OnUpdate keeps the finger
    // from steering it meanwhile.
    state = StuntButtonState::idle;
    if (purchaser && purchaser->stuntsListRoot) sceneObject().SetParent(purchaser->stuntsListRoot.get(), false);
    // Set again because changing the parent can move the button on screen.
    if (rect) SetScreenPosition(*rect, startPosition);
    if (afterNo) SetRaycastTarget(true);
    returnRoutine = {};
}

// Shows the equipped look over the cell for 0.2 s, then jumps to the list without a flight. The
// button counts as equipped only after that wait.
engine::Routine StuntButton::returnToStartPositionOnEquip() {
    Play("onEquip");
    Play("idle");
    co_await engine::WaitSeconds{0.2f};
    Play("idle");
    if (purchaser && purchaser->stuntsListRoot) sceneObject().SetParent(purchaser->stuntsListRoot.get(), false);
    if (rect) SetScreenPosition(*rect, startPosition);
    state = StuntButtonState::idle_equiped;
    SetRaycastTarget(true);
    returnRoutine = {};
}

// ---- DropableStuntCell --------------------------------------------------------------------

void DropableStuntCell::PushToHotkey(const std::string& name) const {
    if (!GameCanvas::instance) return;
    auto& hotkeys = GameCanvas::instance->stuntHotkeys;
    // Cells and hotkeys are matched by index. The negative test comes before the cast, and a cell
    // with no matching hotkey is skipped.
    if (inventoryID >= 0 && static_cast<size_t>(inventoryID) < hotkeys.size() && hotkeys[inventoryID])
        hotkeys[inventoryID]->stuntName(name);
}

// Fills the cell with a copy of the stunt and undoes what clearing did: hits come back so it can
// be dragged out, and the tint makes it visible.
void DropableStuntCell::SetStunt(const Stunt& stunt) {
    currentStunt = stunt.CopyStunt();
    if (stuntImage) stuntImage->sprite = stunt.icon;
    if (inventoryStunt) {
        inventoryStunt->SetRaycastTarget(true);
        inventoryStunt->SetTint(true);
    }
    PushToHotkey(stunt.name);
}

// Frees the cell at once but leaves the picture, because ReturnStunt still has to fly it to the
// list; ClearStuntImage removes the picture separately.
void DropableStuntCell::ClearStunt() {
    currentStunt.name.clear();
    if (inventoryStunt) inventoryStunt->SetRaycastTarget(false);
    PushToHotkey("");
}

void DropableStuntCell::ClearStuntImage() {
    if (stuntImage) stuntImage->sprite = nullptr;
    if (inventoryStunt) inventoryStunt->SetTint(false);
}

void DropableStuntCell::OnPointerEnter(const engine::PointerEventData&) {
    // Hover is frozen while a purchase is pending, so the cell the dialog is about stays the
    // target.
    if (canBeHovered && purchaser && purchaser->state == StuntsPurchaserState::idle) purchaser->hoveredDropCell(this);
}

void DropableStuntCell::OnPointerExit(const engine::PointerEventData&) {
    if (canBeHovered && purchaser) purchaser->OnExitStuntCell(this);
}

// ---- InventoryStunt -----------------------------------------------------------------------

void InventoryStunt::SetRaycastTarget(bool on) { SetHits(raycastFilterObjects, on); }

void InventoryStunt::SetTint(bool visible) {
    if (stuntImage) stuntImage->color = visible ? opaque : clear;
}

void InventoryStunt::OnPointerDown(const engine::PointerEventData&) {
    if (anim) anim->Play("onSelect", 0, 0);
    auto* purchaser = dropableStuntCell ? dropableStuntCell->purchaser.get() : nullptr;
    if (!purchaser || !purchaser->stuntsHolder || dropableStuntCell->currentStunt.isNull()) return;
    // Looked up in the catalogue rather than read from the cell's copy, so the panel shows the
    // current ownership and price.
    if (Stunt* stunt = purchaser->stuntsHolder->GetStunt(dropableStuntCell->currentStunt.name))
        purchaser->UpdateStuntInfo(*stunt);
}

void InventoryStunt::OnDrag(const engine::PointerEventData& e) {
    auto* purchaser = dropableStuntCell ? dropableStuntCell->purchaser.get() : nullptr;
    if (!purchaser) return;
    purchaser->pointerPosition = e.position;
    // The first drag event picks the stunt up, with no direction test as in the list. A picture in
    // flight is not idle and cannot be caught.
    if (state == InventoryStuntState::idle && !dropableStuntCell->currentStunt.isNull()) OnStartDrag(e.position);
}

void InventoryStunt::OnPointerUp(const engine::PointerEventData&) {
    if (state == InventoryStuntState::drag && dropableStuntCell && dropableStuntCell->purchaser)
        dropableStuntCell->purchaser->OnInventoryStuntUp(this);
}

void InventoryStunt::OnStartDrag(glm::vec2 pointer) {
    if (!rect) rect = sceneObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    state = InventoryStuntState::drag;
    startPosition = ScreenPosition(*rect);
    // Finger minus centre, the opposite sign to StuntButton's offset, so OnUpdate subtracts it.
    dragOffset = pointer - startPosition;
    dropableStuntCell->purchaser->ActivateDragStuntMask(true);
    // Finds the matching list button now, while the cell still has its name; ReturnStunt clears
    // that name before the flight needs the button.
    dropableStuntCell->purchaser->SetCurrentInventoryStunt(this);
}

void InventoryStunt::OnUpdate() {
    if (state != InventoryStuntState::drag || !rect || !dropableStuntCell || !dropableStuntCell->purchaser) return;
    FollowStep(*rect, dropableStuntCell->purchaser->pointerPosition - dragOffset);
}

// Released away from the mask: the picture flies back to its cell and the cell keeps its stunt.
void InventoryStunt::OnEndDrag() {
    state = InventoryStuntState::idle;
    dropableStuntCell->purchaser->ActivateDragStuntMask(false);
    dropableStuntCell->purchaser->SetCurrentInventoryStunt(nullptr);
    engine::StopRoutine(returnRoutine);
    returnRoutine = engine::StartRoutine(this, returnToStartPosition());
}

engine::Routine InventoryStunt::returnToStartPosition() {
    // Blocks a new drag during the flight; one started midway would record a point in the air as
    // the start position.
    state = InventoryStuntState::returning;
    for (Flight flight(rect, startPosition); flight.Step();) co_await engine::EndOfFrame{};
    state = InventoryStuntState::idle;
    if (rect) SetScreenPosition(*rect, startPosition);
    returnRoutine = {};
}

void InventoryStunt::ReturnToCellPosition() {
    engine::StopRoutine(returnRoutine);
    returnRoutine = engine::StartRoutine(this, returnToCellPosition());
}

// Flies the picture from the finger to its list button, then hides it and puts it back over the
// emptied cell, ready for the next stunt.
engine::Routine InventoryStunt::returnToCellPosition() {
    state = InventoryStuntState::returning;
    engine::Ref<StuntButton> button = stuntButton;
    // Without a list button, or without that button's rectangle, the flight ends at the picture's
    // own cell.
    glm::vec2 end = button && button->rect ? ScreenPosition(*button->rect) : startPosition;
    for (Flight flight(rect, end); flight.Step();) co_await engine::EndOfFrame{};
    // The list button becomes draggable only here, once the picture has arrived.
    if (dropableStuntCell && dropableStuntCell->purchaser) dropableStuntCell->purchaser->OnCompleteReturnStunt(this);
    if (dropableStuntCell && dropableStuntCell->stuntImage) dropableStuntCell->stuntImage->sprite = nullptr;
    if (button) button->OnRestoredCell();
    state = InventoryStuntState::idle;
    if (rect) SetScreenPosition(*rect, startPosition);
    SetTint(false);
    returnRoutine = {};
}

// ---- StuntsPurchaser ----------------------------------------------------------------------

void StuntsPurchaser::OnCreate() {
    // Cells and cell pictures are gathered in one loop so that index n means the same cell in both
    // lists. An empty picture reference is still added to keep them aligned.
    instance = this;
    inventoryCells.clear();
    inventoryButtons.clear();
    stuntButtons.clear();
    if (inventoryCellsRoot)
        for (auto* cell : inventoryCellsRoot->GetComponentsInChildren<DropableStuntCell>(true)) {
            inventoryCells.emplace_back(cell);
            inventoryButtons.push_back(cell->inventoryStunt);
        }
    // The order of these buttons must match the catalogue's: GetStuntButton and LoadInfo pair them
    // with stunts by index.
    if (stuntButtonsRoot)
        for (auto* button : stuntButtonsRoot->GetComponentsInChildren<StuntButton>(true)) stuntButtons.emplace_back(button);
}

void StuntsPurchaser::OnEnable() {
    UpdateMoneyText();
    UpdateWindow();
}

void StuntsPurchaser::hoveredDropCell(DropableStuntCell* cell) {
    if (state == StuntsPurchaserState::idle) _hoveredDropCell = cell;
}

void StuntsPurchaser::FadeAlpha(bool inOrOut) {
    // Authored under the HUD so every level has it; the HUD hides itself while a shop is open,
    // so the panel stands on its own before it is shown.
    if (inOrOut && sceneObject().Parent()) sceneObject().SetParent(nullptr, false);
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, UIFader::standartFadeOutTime, fadeExceptions);
}

void StuntsPurchaser::UpdateMoneyText() {
    if (moneyText) moneyText->text = std::to_string(Economy::money()) + "$";
}

// The 0.25 s delay outlasts the 0.2 s wait after an equip, so the refresh following a purchase
// normally finds the button back in the list.
void StuntsPurchaser::UpdateWindow() { engine::StartRoutine(this, command(0.25f)); }

engine::Routine StuntsPurchaser::command(float delay) {
    co_await engine::WaitSeconds{delay};
    UpdateMoneyText();
    UpdateStuntsButtons();
    // Overwrites the cells with the saved ones, so an unsaved change in a cell is lost here.
    LoadInfo();
}

void StuntsPurchaser::UpdateStuntsButtons() {
    if (!stuntsHolder) return;
    for (const auto& button : stuntButtons) {
        if (!button) continue;
        Stunt* stunt = stuntsHolder->GetStunt(button->stuntName);
        // The mark means "can be bought now". A button whose stunt is not in the catalogue gets
        // none.
        if (button->notification) button->notification->SetActive(stunt && !stunt->owned() && Economy::money() >= stunt->price);
        button->Play("onSelect");
    }
}

void StuntsPurchaser::UpdateStuntInfo(const Stunt& stunt) {
    if (stuntInfoName) stuntInfoName->text = stunt.displayName;
    if (stuntInfoDescription) stuntInfoDescription->text = stunt.description;
    if (stuntInfoPrice) stuntInfoPrice->text = stunt.owned() ? "" : PriceText(stunt.price);
}

// Prices are compared one by one, not added up: with 100 coins and unowned stunts at 60, 80 and
// 150 the result is 2, though the coins cover just one of them.
int32_t StuntsPurchaser::GetNotificationValue() {
    if (!stuntsHolder) return 0;
    int32_t count = 0;
    for (const Stunt& stunt : stuntsHolder->stunts)
        if (!stunt.owned() && stunt.price <= Economy::money()) ++count;
    return count;
}

void StuntsPurchaser::OnSelectStunt(StuntButton* button) {
    currentSelectedStunt = button;
    if (Stunt* stunt = stuntsHolder ? stuntsHolder->GetStunt(button->stuntName) : nullptr) UpdateStuntInfo(*stunt);
}

void StuntsPurchaser::OnStuntButtonUp() {
    // currentDragableStunt may still point to the last stunt dropped, so the button's own state
    // decides whether there is a drag to end.
    if (state == StuntsPurchaserState::idle && currentDragableStunt && currentDragableStunt->state == StuntButtonState::drag)
        currentDragableStunt->StopDrag();
}

// Checked per frame because the cell may be entered before or after the drag begins. Occupied
// cells give no highlight, matching StopDrag, which refuses them.
void StuntsPurchaser::OnUpdate() {
    StuntButton* dragged = currentDragableStunt.get();
    if (_hoveredDropCell && dragged && dragged->state == StuntButtonState::drag && !dragged->isHoveredOverCell &&
        _hoveredDropCell->currentStunt.isNull())
        dragged->SetHoveredOverCell(true);
}

void StuntsPurchaser::OnExitStuntCell(DropableStuntCell* cell) {
    // If the pointer enters the next cell before the exit from the last one arrives, that late
    // exit must not erase the new target.
    if (cell != _hoveredDropCell.get() || state != StuntsPurchaserState::idle) return;
    if (currentDragableStunt && currentDragableStunt->state == StuntButtonState::drag)
        currentDragableStunt->SetHoveredOverCell(false);
    _hoveredDropCell = nullptr;
}

// Equips an owned stunt directly or opens the purchase dialog. Without a stunt or a hovered cell
// it returns before changing any state.
void StuntsPurchaser::OnDropStunt() {
    StuntButton* button = currentDragableStunt.get();
    Stunt* stunt = button && stuntsHolder ? stuntsHolder->GetStunt(button->stuntName) : nullptr;
    if (!stunt || !_hoveredDropCell) return;
    // Set before either branch: AnswerNo and AnswerYes do nothing in another state, including the
    // AnswerNo call used when there is no dialog.
    state = StuntsPurchaserState::purchasing;
    if (stunt->owned()) {
        SoundManager::PlaySound(SoundManager::wooshSoundPreset());
        // Also returns the panel to idle and forgets the hovered cell, so this branch needs no
        // cleanup of its own.
        SetStunt(_hoveredDropCell.get(), *stunt);
        button->ReturnOnEquip();
        if (TutorialManager::instance) TutorialManager::instance->OnStuntDropped(stunt->name);
        return;
    }
    button->canMove = false;
    if (!DialogWindowsController::instance) {
        engine::Log::Warning("The stunt shop has no dialog to ask with");
        AnswerNo();
        return;
    }
    const engine::Color buttonColor = DialogWindowsController::instance->standartButtonColor;
    DialogWindowsController::instance->CreateWindow(
        "Do you want to purchase that stunt for " + std::to_string(stunt->price) + "$ ?", 2,
        {VBS{[self = engine::Ref<StuntsPurchaser>(this)] { if (self) self->AnswerNo(); }, "No",
             engine::Color{0.8745098f, 0.24313726f, 0.24313726f, 1}, buttonColor},
         VBS{[self = engine::Ref<StuntsPurchaser>(this)] { if (self) self->AnswerYes(); }, "Yes",
             engine::Color{0.7882353f, 0.8745098f, 0.24313726f, 1}, buttonColor}});
    if (TutorialManager::instance) TutorialManager::instance->OnStuntBuyDialogOpened();
}

// Cancels the pending purchase: the button is released, flies home and no coins are taken.
// AnswerYes also ends here when its checks fail.
void StuntsPurchaser::AnswerNo() {
    if (state != StuntsPurchaserState::purchasing) return;  // the dialog was already answered
    if (StuntButton* button = currentDragableStunt.get()) {
        button->canMove = true;
        button->ReturnToStartPosition();
    }
    state = StuntsPurchaserState::idle;
    _hoveredDropCell = nullptr;
}

// Checks everything again before taking coins, then pays, unlocks, fills the cell, saves and
// refreshes, in that order.
void StuntsPurchaser::AnswerYes() {
    if (state != StuntsPurchaserState::purchasing) return;  // the dialog was already answered
    StuntButton* button = currentDragableStunt.get();
    Stunt* stunt = button && stuntsHolder ? stuntsHolder->GetStunt(button->stuntName) : nullptr;
    // Money may have changed since the drag began; a balance never goes below zero.
    if (!stunt || !_hoveredDropCell || stunt->owned() || Economy::money() < stunt->price) {
        AnswerNo();
        return;
    }
    Economy::money(Economy::money() - stunt->price);
    if (NAnalytics::inst) NAnalytics::inst->OnCoinsSpend(stunt->price, MoneySpendType::BuyStunt, stunt->displayName);
    UpdateMoneyText();
    SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
    button->canMove = true;
    // Must come before UpdateStuntInfo, which prints the price of a stunt that is not owned.
    stunt->purchaseState(StuntPurchaseState::unlocked);
    _hoveredDropCell->SetStunt(*stunt);
    UpdateStuntInfo(*stunt);  // the price goes: it is owned now
    if (button->notification) button->notification->SetActive(false);
    button->Play("onSelect");
    button->ReturnOnEquip();
    state = StuntsPurchaserState::idle;
    // Cleared only after the cell has been filled through this reference.
    _hoveredDropCell = nullptr;
    // Has to precede UpdateWindow, whose LoadInfo would otherwise restore the cells without the
    // new stunt.
    SaveInfo();
    UpdateWindow();
    if (TutorialManager::instance) TutorialManager::instance->OnStuntPurchased(stunt->name);
}

void StuntsPurchaser::SetStunt(DropableStuntCell* cell, const Stunt& stunt) {
    currentStunt = stunt.name;
    if (cell) cell->SetStunt(stunt);
    state = StuntsPurchaserState::idle;
    _hoveredDropCell = nullptr;
}

// Uses the catalogue index as the button index. Returns null for an unknown name or when there are
// fewer buttons than stunts.
StuntButton* StuntsPurchaser::GetStuntButton(const std::string& name) {
    int32_t id = stuntsHolder ? stuntsHolder->GetStuntID(name) : -1;
    if (id < 0 || static_cast<size_t>(id) >= stuntButtons.size()) return nullptr;
    return stuntButtons[static_cast<size_t>(id)].get();
}

void StuntsPurchaser::CloseWindow() {
    // The purchase dialog must be answered first: closing under it would leave a stunt half bought.
    if (!canCloseMenu || state == StuntsPurchaserState::purchasing) return;
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    // Equipping an owned stunt or taking one out does not save by itself, so those changes are
    // written here.
    SaveInfo();
    if (GameCanvas::instance) GameCanvas::instance->FadeAlpha(true);
    FadeAlpha(false);
    if (TutorialManager::instance) TutorialManager::instance->OnCanvasMenuClosed(1);
}

void StuntsPurchaser::ActivateDragStuntMask(bool activate) {
    if (!dragBackMask) return;
    // Reset on showing and on hiding, so a hover left from the last drag cannot count as a release
    // over the mask.
    dragBackMask->state = DragBackMaskState::idle;
    dragBackMask->sceneObject().SetActive(activate);
}

void StuntsPurchaser::SetCurrentInventoryStunt(InventoryStunt* stunt) {
    currentInventoryStunt = stunt;
    // A null argument leaves the picture's own stuntButton as it was.
    if (stunt && stunt->dropableStuntCell) stunt->stuntButton = GetStuntButton(stunt->dropableStuntCell->currentStunt.name);
}

void StuntsPurchaser::OnInventoryStuntUp(InventoryStunt* stunt) {
    // The mask is the "take it out" area: a release while it is hovered frees the cell, and
    // elsewhere the stunt goes back.
    if (dragBackMask && dragBackMask->state == DragBackMaskState::hovered) ReturnStunt(stunt);
    else stunt->OnEndDrag();
}

void StuntsPurchaser::ReturnStunt(InventoryStunt* stunt) {
    SoundManager::PlaySound(SoundManager::wooshSoundPreset());
    DropableStuntCell* cell = stunt->dropableStuntCell.get();
    // Compared before ClearStunt empties the name. A stunt that leaves the inventory cannot remain
    // the default one, so the setting and its frame are reset.
    if (cell && Preferences::GetString("default_stunt") == cell->currentStunt.name) {
        Preferences::SetString("default_stunt", "");
        Preferences::Save();
        if (GameCanvas::instance) GameCanvas::instance->UpdateDefaultStuntFrame();
    }
    if (cell) cell->ClearStunt();
    stunt->ReturnToCellPosition();
    ActivateDragStuntMask(false);
}

void StuntsPurchaser::OnCompleteReturnStunt(InventoryStunt* stunt) {
    if (stunt->stuntButton) stunt->stuntButton->state = StuntButtonState::idle;
}

void StuntsPurchaser::SaveInfo() {
    // Runs over the pictures but reads the cells, relying on both lists having the same length.
    // Empty cells are written too, replacing a name saved earlier under their key.
    for (size_t n = 0; n < inventoryButtons.size(); ++n) {
        const auto& cell = inventoryCells[n];
        Preferences::SetString("inventory_" + std::to_string(n), cell ? cell->currentStunt.name : "");
    }
    Preferences::Save();
}

// Rebuilds the panel from the preferences in three passes: empty the cells, fill them from the
// saved names, then set the look of the list buttons.
void StuntsPurchaser::LoadInfo() {
    auto clearCell = [](DropableStuntCell& cell) {
        cell.ClearStunt();
        cell.ClearStuntImage();
    };
    // Kept apart from the filling: if a stunt is shown in cell 1 but saved for cell 0, a single
    // pass would mark its button equipped at cell 0 and free it again at cell 1.
    for (const auto& cell : inventoryCells) {
        if (!cell) continue;
        if (!cell->currentStunt.isNull())
            if (StuntButton* b = GetStuntButton(cell->currentStunt.name)) b->state = StuntButtonState::idle;
        clearCell(*cell);
    }
    for (size_t n = 0; n < inventoryCells.size(); ++n) {
        DropableStuntCell* cell = inventoryCells[n].get();
        if (!cell) continue;
        std::string name = Preferences::GetString("inventory_" + std::to_string(n), "");
        Stunt* stunt = name.empty() || !stuntsHolder ? nullptr : stuntsHolder->GetStunt(name);
        if (!stunt) {
            clearCell(*cell);  // empty, or a stunt this catalogue no longer sells
            continue;
        }
        cell->SetStunt(*stunt);
        if (StuntButton* b = GetStuntButton(name)) {
            b->state = StuntButtonState::idle_equiped;
            b->SetEquipedState();
        }
    }
    if (!stuntsHolder) return;
    // Stops at the shorter of the two lists. Ownership is tested first, so an unowned stunt is
    // shown locked even if a saved cell names it; an owned button that is selected or being
    // dragged is left as it is.
    for (size_t i = 0; i < stuntButtons.size() && i < stuntsHolder->stunts.size(); ++i) {
        StuntButton* b = stuntButtons[i].get();
        if (!b) continue;
        if (!stuntsHolder->stunts[i].owned()) b->SetLockedState();
        else if (b->state == StuntButtonState::idle) b->SetUnequipedState();
        else if (b->state == StuntButtonState::idle_equiped) b->SetEquipedState();
    }
}

}  // namespace Stunts
