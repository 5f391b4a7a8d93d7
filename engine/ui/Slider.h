#pragma once
// A value between minValue and maxValue set by pressing or dragging along its track (the
// handle's area), left to right; the fill rectangle's right anchor and the handle follow.
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;
    std::vector<UIAction> onValueChangedActions;  // authored: sent with the new value

    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;

    void OnStart() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Selectable::Fields(f);
        f.Add("value", &Slider::value)
            .Add("minValue", &Slider::minValue)
            .Add("maxValue", &Slider::maxValue)
            .Add("fillRect", &Slider::fillRect)
            .Add("handleRect", &Slider::handleRect)
            .Add("onValueChanged", &Slider::onValueChangedActions);
    }

private:
    RectTransform* Track() const;
    void SetFromPointer(glm::vec2 screen);
    void UpdateVisuals();
};

}  // namespace engine
