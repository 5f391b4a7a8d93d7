/*
 * Moves and recolours a button to show its state, and fires the wired events when it is switched
 * on.
 */
#include "game/level_objects/ActivateMachine.h"

void ActivateMachine::OnButtonCollision() {
    if (state == ActivationState::none) SetActivationState(ActivationState::activated);
}

// Fires the events on each call with activated; the check against repeats is in OnButtonCollision.
void ActivateMachine::SetActivationState(ActivationState newState) {
    bool on = newState == ActivationState::activated;
    if (activationButton) {
        activationButton->transform().SetLocalPosition(on ? activatedPosition : disactivatedPosition);
        activationButton->color = on ? activatedColor : disactivatedColor;
    }
    if (on) engine::InvokeAll(activationEvent);
    state = newState;
}
