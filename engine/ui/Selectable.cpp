/*
 * Tracks hover and press and turns them into the target graphic's tint. The handlers update a flag
 * and reapply the colour at once, while OnLateUpdate repeats it to catch changes in the
 * interactable flag or in the canvas groups above.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAbove(sceneObject()); }

void Selectable::OnStart() {
    if (!targetGraphic) targetGraphic = sceneObject().GetComponent<CanvasRenderer>();
    ApplyTint();
}

void Selectable::OnLateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
    pressed = hovered = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!targetGraphic) return;
    // The order of the tests sets the priority: disabled beats pressed, and pressed beats hovered.
    targetGraphic->tint = !IsInteractable() ? disabledColor
                          : pressed         ? pressedColor
                          : hovered         ? highlightedColor
                                            : normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Not gated on IsInteractable, so a control disabled in the middle of a press still gets
    // released.
    pressed = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    hovered = false;
    ApplyTint();
}

}  // namespace engine
