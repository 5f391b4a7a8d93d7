#pragma once
// A control held down by a finger: its authored actions run when the finger goes down on it
// and when that finger lifts (wherever it lifts), as the rotate buttons need. While it is not
// interactable a press does nothing (the tutorial switches controls off).
#include <vector>

#include "engine/core/Registry.h"
#include "engine/ui/UIAction.h"
#include "engine/ui/Selectable.h"

class HoldButton : public engine::Selectable {
public:
    std::vector<engine::UIAction> onPress;
    std::vector<engine::UIAction> onRelease;

    void OnPointerDown(const engine::PointerEventData& e) override {
        if (!IsInteractable()) return;
        Selectable::OnPointerDown(e);
        held = true;
        engine::InvokeAll(onPress);
    }
    void OnPointerUp(const engine::PointerEventData& e) override {
        Selectable::OnPointerUp(e);
        if (!held) return;
        held = false;
        engine::InvokeAll(onRelease);
    }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        Selectable::Fields(f);
        f.Add("onPress", &HoldButton::onPress).Add("onRelease", &HoldButton::onRelease);
    }

private:
    bool held = false;
};
