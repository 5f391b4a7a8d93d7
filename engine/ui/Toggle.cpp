/*
 * Flips a two-state control on click and updates its graphic before telling anyone, code listeners
 * first and authored actions after. Setting the current value again does nothing.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::OnStart() {
    Selectable::OnStart();
    ShowGraphic();
}

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) return;
    isOn = value;
    ShowGraphic();
    if (!notify) return;
    onValueChanged.Invoke(isOn);
    for (UIAction action : onValueChangedActions) {
        // The loop works on a copy, so the authored argument stays unchanged.
        action.argument = isOn;
        action.Invoke();
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn);
}

}  // namespace engine
