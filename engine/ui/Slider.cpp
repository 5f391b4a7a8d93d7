/*
 * Keeps a value, its fill and its handle in step. A pointer position becomes a fraction of the
 * track, is scaled to the range and goes to SetValue, which clamps it, updates the visuals and
 * then notifies listeners. The visuals are written as anchors, so they follow the track's size.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

namespace engine {

float Slider::NormalizedValue() const {
    if (maxValue <= minValue) return 0;
    return (value - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float v, bool notify) {
    // The inner max keeps the upper bound from falling below the lower one, as std::clamp
    // requires; an inverted range collapses to minValue.
    float clamped = std::clamp(v, minValue, std::max(minValue, maxValue));
    bool changed = clamped != value;
    value = clamped;
    UpdateVisuals();
    if (!changed || !notify) return;
    onValueChanged.Invoke(value);
    // Iterates over copies, so filling in the argument leaves the authored action unchanged.
    for (UIAction action : onValueChangedActions) {
        action.argument = value;
        action.Invoke();
    }
}

void Slider::OnStart() {
    Selectable::OnStart();
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

RectTransform* Slider::Track() const {
    // The handle moves inside its parent's rectangle (usually inset by half a handle); the
    // value follows the pointer across that same rectangle.
    for (const Ref<RectTransform>& moving : {handleRect, fillRect})
        if (moving)
            if (SceneObject* parent = moving->sceneObject().Parent())
                if (auto* area = parent->GetComponent<RectTransform>()) return area;
    return sceneObject().GetComponent<RectTransform>();
}

void Slider::SetFromPointer(glm::vec2 screen) {
    RectTransform* rect = Track();
    if (!rect) return;
    engine::Rect r = rect->LocalRect();
    if (r.Size().x <= 0) return;
    // On a track from -50 to 50 a pointer at 25 gives 0.75, which a range of 0..10 turns into 7.5.
    float t = std::clamp((rect->ScreenToLocal(screen).x - r.min.x) / r.Size().x, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (fillRect) fillRect->anchorMax.x = t;
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

}  // namespace engine
