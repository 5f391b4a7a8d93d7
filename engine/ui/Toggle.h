#pragma once
// An on/off control; its check mark graphic shows while on.
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = true;
    Ref<CanvasRenderer> graphic;
    UIEvent<bool> onValueChanged;
    std::vector<UIAction> onValueChangedActions;  // authored: sent with the new value

    void SetIsOn(bool value, bool notify = true);
    void OnStart() override;
    void OnPointerClick(const PointerEventData& e) override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Selectable::Fields(f);
        f.Add("isOn", &Toggle::isOn).Add("graphic", &Toggle::graphic).Add("onValueChanged", &Toggle::onValueChangedActions);
    }

private:
    void ShowGraphic();
};

}  // namespace engine
