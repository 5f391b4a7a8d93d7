/*
 * Declares a drag-and-drop shop panel as components that reach one another through Ref members.
 * List buttons and cells refer to a StuntsPurchaser, which in turn keeps lists of them along with
 * the shared state: the selected stunt, the one being dragged and the cell under the pointer. A
 * cell and its InventoryStunt point at each other, so both ends must be kept in step. Pointer
 * events arrive at the separate widgets, while the operations that span several widgets are
 * methods of the purchaser. Fields registers the members that are wired up by name; the rest start
 * from their in-class initializers.
 */
#pragma once
// The stunt shop panel: the catalogue list of stunt buttons, the three inventory cells that feed
// the HUD hotkeys, and the purchaser that coordinates selecting, dragging, dropping and buying.
// Positions here are screen pixels (the centre of a rectangle).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/shops/Stunts.h"
#include "game/ui/ClickableButton.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/INotificationValuable.h"
#include "game/ui/IUIFadable.h"

namespace Stunts {

// Declared ahead because buttons and cells hold a Ref to the purchaser, while the purchaser holds
// Refs to them; neither order of definition would do alone.
class StuntsPurchaser;
class DropableStuntCell;

// A button has one value at a time, and only idle has an equipped variant. A selected or dragged
// button therefore cannot tell from its state alone whether its stunt is equipped.
enum class StuntButtonState : int32_t { idle = 0, idle_equiped = 1, selected = 2, drag = 3 };
enum class StuntsPurchaserState : int32_t { idle = 0, purchasing = 1 };
enum class DragBackMaskState : int32_t { idle = 0, hovered = 1 };

class StuntButton : public ClickableButton {
public:
    engine::Ref<StuntsPurchaser> purchaser;
    engine::Ref<engine::Animator> anim;
    StuntButtonState state = StuntButtonState::idle;
    std::string stuntName;
    engine::Ref<engine::RectTransform> rect;
    glm::vec2 startPosition{0};
    std::vector<engine::Ref<engine::CanvasRenderer>> raycastFilterObjects;
    engine::Ref<engine::SceneObject> notification;
    glm::vec2 dragPositionOffset{0};
    engine::RoutineHandle returnRoutine;
    engine::Ref<engine::SceneObject> lockImage;
    bool isHoveredOverCell = false;
    bool canMove = true;
    // A drag that starts along the list scrolls it instead of picking the stunt up.
    bool scrollingList = false;

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnUpdate() override;

    void StartDrag(glm::vec2 pointer);
    void StopDrag();
    void SetRaycastTarget(bool on);
    void SetLockedState();
    void SetUnequipedState();
    void SetEquipedState();
    void OnRestoredCell();
    void SetNotification(bool active);
    void SetHoveredOverCell(bool hovered);
    void ReturnToStartPosition();
    void ReturnOnEquip();
    // Reads nothing but returnRoutine, so a return movement counts as running only if its handle
    // was stored there.
    bool Returning() const { return returnRoutine.IsRunning(); }
    void Play(const std::string& state);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        // The quoted names are the keys under which the registry knows these members. State,
        // positions and the bool flags are left out on purpose of being run-time values, so they
        // begin from their initializers.
        f.Add("purchaser", &StuntButton::purchaser)
            .Add("anim", &StuntButton::anim)
            .Add("stuntName", &StuntButton::stuntName)
            .Add("rect", &StuntButton::rect)
            .Add("raycastFilterObjects", &StuntButton::raycastFilterObjects)
            .Add("notification", &StuntButton::notification)
            .Add("lockImage", &StuntButton::lockImage);
    }

private:
    // Differs from the public ReturnToStartPosition only in the case of its first letter. The
    // public one returns nothing; this one yields an engine::Routine, so take care which of the
    // two a call names.
    engine::Routine returnToStartPosition(bool afterNo);
    engine::Routine returnToStartPositionOnEquip();
};

class InventoryStunt;

class DropableStuntCell : public ClickableButton {
public:
    engine::Ref<StuntsPurchaser> purchaser;
    engine::Ref<InventoryStunt> inventoryStunt;
    // Held by value, so later edits to the catalogue record do not reach the cell. Ownership is
    // the exception: owned() asks the preferences store by name, and the copy gives the same
    // answer as the original.
    Stunt currentStunt;  // empty name: the cell is empty
    engine::Ref<engine::Animator> anim;
    // Zero unless authored, so two cells left unset would share the same ID. Each cell needs its
    // own.
    int32_t inventoryID = 0;
    bool canBeHovered = true;
    engine::Ref<engine::Image> stuntImage;

    void SetStunt(const Stunt& stunt);
    void ClearStunt();
    void ClearStuntImage();
    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("purchaser", &DropableStuntCell::purchaser)
            .Add("inventoryStunt", &DropableStuntCell::inventoryStunt)
            .Add("anim", &DropableStuntCell::anim)
            .Add("inventoryID", &DropableStuntCell::inventoryID)
            .Add("canBeHovered", &DropableStuntCell::canBeHovered)
            .Add("stuntImage", &DropableStuntCell::stuntImage);
    }

private:
    // The name comes from the caller instead of currentStunt, and being const the function leaves
    // the cell's own members as they are.
    void PushToHotkey(const std::string& name) const;
};

class InventoryStunt : public ClickableButton {
public:
    // Returning is a state of its own here. StuntButton has no such value and shows a return only
    // through Returning().
    enum class InventoryStuntState : int32_t { idle = 0, drag = 1, returning = 2, hoveredBaseTile = 3 };

    InventoryStuntState state = InventoryStuntState::idle;
    engine::Ref<DropableStuntCell> dropableStuntCell;
    // Not registered in Fields, so it stays null until code links the item to its list button;
    // test it before use.
    engine::Ref<StuntButton> stuntButton;
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Ref<engine::CanvasRenderer>> raycastFilterObjects;
    engine::Ref<engine::Image> stuntImage;
    engine::Ref<engine::RectTransform> rect;
    glm::vec2 startPosition{0};
    glm::vec2 dragOffset{0};
    // One handle serves both private return routines, so it can track only one of them at a time.
    engine::RoutineHandle returnRoutine;

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnUpdate() override;

    void OnStartDrag(glm::vec2 pointer);
    void OnEndDrag();
    void ReturnToCellPosition();
    void SetRaycastTarget(bool on);
    void SetTint(bool visible);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("dropableStuntCell", &InventoryStunt::dropableStuntCell)
            .Add("anim", &InventoryStunt::anim)
            .Add("raycastFilterObjects", &InventoryStunt::raycastFilterObjects)
            .Add("stuntImage", &InventoryStunt::stuntImage)
            .Add("rect", &InventoryStunt::rect);
    }

private:
    // These two are the routines themselves. The public ReturnToCellPosition, with a capital R, is
    // an ordinary void method and not an overload of the second.
    engine::Routine returnToStartPosition();
    engine::Routine returnToCellPosition();
};

// Takes no action of its own: entering and leaving only flip state, which other code can poll
// during a drag. Between the two events the value simply persists.
class DragBackMask : public ClickableButton {
public:
    DragBackMaskState state = DragBackMaskState::idle;
    void OnPointerEnter(const engine::PointerEventData&) override { state = DragBackMaskState::hovered; }
    void OnPointerExit(const engine::PointerEventData&) override { state = DragBackMaskState::idle; }

    template <class T>
    static void Fields(engine::FieldList<T>&) {}
};

// The three interfaces let other code ask for a badge count, request closing or fade the panel
// without knowing this class.
class StuntsPurchaser : public engine::Component, public INotificationValuable, public ICloseEventHandler, public IUIFadable {
public:
    // Null until code assigns it, so callers must test it. Being inline, it is a single variable
    // shared by every source file that includes this header.
    static inline engine::Ref<StuntsPurchaser> instance;

    StuntsPurchaserState state = StuntsPurchaserState::idle;
    engine::Ref<engine::SceneObject> dragStuntRoot, stuntsListRoot;
    engine::Ref<InventoryStunt> currentInventoryStunt;
    engine::Ref<StuntButton> currentSelectedStunt, currentDragableStunt;
    engine::Ref<engine::SceneObject> inventoryCellsRoot, stuntButtonsRoot;
    // This list and the two below it are not registered in Fields, though inventoryCellsRoot and
    // stuntButtonsRoot are. Code has to fill them before anything loops over them.
    std::vector<engine::Ref<DropableStuntCell>> inventoryCells;
    std::vector<engine::Ref<InventoryStunt>> inventoryButtons;
    std::vector<engine::Ref<StuntButton>> stuntButtons;
    engine::Ref<StuntsHolder> stuntsHolder;
    std::string currentStunt;  // name of the stunt last equipped by a drop
    engine::Ref<engine::Text> stuntInfoName, stuntInfoDescription, stuntInfoPrice, moneyText;
    engine::Ref<DragBackMask> dragBackMask;
    bool canCloseMenu = true;  // the tutorial keeps the panel open
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;
    glm::vec2 pointerPosition{0};  // the dragging finger, from its last drag event
    engine::Ref<engine::ScrollRect> stuntsScrollRect;  // the list; may be absent

    DropableStuntCell* hoveredDropCell() const { return _hoveredDropCell.get(); }
    // Shares its name with the getter above and is told apart by its argument. The stored Ref is
    // private, so outside code has to change the hovered cell through here; the getter gives null
    // when no cell is held.
    void hoveredDropCell(DropableStuntCell* cell);

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

    void FadeAlpha(bool inOrOut) override;
    void UpdateMoneyText();
    void UpdateWindow();
    void UpdateStuntsButtons();
    void UpdateStuntInfo(const Stunt& stunt);
    int32_t GetNotificationValue() override;
    void OnSelectStunt(StuntButton* button);
    void OnStuntButtonUp();
    void OnExitStuntCell(DropableStuntCell* cell);
    void OnDropStunt();
    void SetStunt(DropableStuntCell* cell, const Stunt& stunt);
    StuntButton* GetStuntButton(const std::string& name);
    // Forwards to CloseWindow, so closing through the interface and closing through the registered
    // message run the same code.
    void CloseEvent() override { CloseWindow(); }
    void CloseWindow();

    void ActivateDragStuntMask(bool activate);
    void SetCurrentInventoryStunt(InventoryStunt* stunt);
    void OnInventoryStuntUp(InventoryStunt* stunt);
    void ReturnStunt(InventoryStunt* stunt);
    void OnCompleteReturnStunt(InventoryStunt* stunt);
    void SaveInfo();
    void LoadInfo();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("dragStuntRoot", &StuntsPurchaser::dragStuntRoot)
            .Add("stuntsListRoot", &StuntsPurchaser::stuntsListRoot)
            .Add("inventoryCellsRoot", &StuntsPurchaser::inventoryCellsRoot)
            .Add("stuntButtonsRoot", &StuntsPurchaser::stuntButtonsRoot)
            .Add("stuntsHolder", &StuntsPurchaser::stuntsHolder)
            .Add("stuntInfoName", &StuntsPurchaser::stuntInfoName)
            .Add("stuntInfoDescription", &StuntsPurchaser::stuntInfoDescription)
            .Add("stuntInfoPrice", &StuntsPurchaser::stuntInfoPrice)
            .Add("moneyText", &StuntsPurchaser::moneyText)
            .Add("dragBackMask", &StuntsPurchaser::dragBackMask)
            .Add("stuntsScrollRect", &StuntsPurchaser::stuntsScrollRect)
            .Add("fadeExceptions", &StuntsPurchaser::fadeExceptions);
        // Makes the method reachable by its name as a string, so renaming the string would break
        // whatever is wired to it.
        f.Message("CloseWindow", &StuntsPurchaser::CloseWindow);
    }

private:
    void AnswerNo();
    void AnswerYes();
    engine::Routine command(float delay);

    engine::Ref<DropableStuntCell> _hoveredDropCell;
};

// Screen position (centre) of a rectangle, and moving a rectangle so its centre is there.
glm::vec2 ScreenPosition(const engine::RectTransform& rect);
// Feeding this the ScreenPosition of another rectangle lays the two centres over each other even
// when their parents differ. The weapons menu places its selection frame that way.
void SetScreenPosition(engine::RectTransform& rect, glm::vec2 screen);

}  // namespace Stunts
