#pragma once
// A control held down by a finger: its authored actions run when the finger goes down on it
// and when that finger lifts (wherever it lifts), as the rotate buttons need.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/ui/UIAction.h"
#include "game/ui/ClickableButton.h"

class HoldButton : public Stunts::ClickableButton {
public:
    std::vector<engine::UIAction> onPress;
    std::vector<engine::UIAction> onRelease;

    void OnPointerDown(const engine::PointerEventData&) override { engine::InvokeAll(onPress); }
    void OnPointerUp(const engine::PointerEventData&) override { engine::InvokeAll(onRelease); }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("onPress", &HoldButton::onPress).Add("onRelease", &HoldButton::onRelease);
    }
};
