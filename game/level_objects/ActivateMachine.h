/*
 * Holds a button's state, its two looks and the event list it fires. A contact reaches
 * OnButtonCollision, which goes on to SetActivationState only while the state is none; that call
 * places and colours the button, fires the events and stores the state. Contacts can only switch
 * it on, but SetActivationState can also return it to its resting look.
 */
#pragma once
// A button that switches a machine on once (wired to a contact, e.g. a ColliderEventSender).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIAction.h"

class ActivateMachine : public engine::Component {
public:
    enum class ActivationState : int32_t { none = 0, activated = 1 };

    std::vector<engine::UIAction> activationEvent;
    ActivationState state = ActivationState::none;
    engine::Ref<engine::SpriteRenderer> activationButton;
    engine::Color activatedColor;
    engine::Color disactivatedColor;
    // Both positions are local to the button's parent, not world coordinates.
    glm::vec3 activatedPosition{0};
    glm::vec3 disactivatedPosition{0};

    void OnButtonCollision();
    void SetActivationState(ActivationState newState);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("activationEvent", &ActivateMachine::activationEvent);
        f.Add("activationButton", &ActivateMachine::activationButton);
        f.Add("activatedColor", &ActivateMachine::activatedColor);
        f.Add("disactivatedColor", &ActivateMachine::disactivatedColor);
        f.Add("activatedPosition", &ActivateMachine::activatedPosition);
        f.Add("disactivatedPosition", &ActivateMachine::disactivatedPosition);
        f.Message("OnButtonCollision", &ActivateMachine::OnButtonCollision);
    }
};
