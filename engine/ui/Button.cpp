/*
 * Runs code listeners, then authored actions, while the control is interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
    InvokeAll(onClickActions);
}

}  // namespace engine
