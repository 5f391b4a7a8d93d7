#pragma once
// A control that runs its click listeners (and authored actions) when tapped.
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    std::vector<UIAction> onClickActions;  // authored: messages sent on click

    void OnPointerClick(const PointerEventData& e) override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Selectable::Fields(f);
        f.Add("onClick", &Button::onClickActions);
    }
};

}  // namespace engine
