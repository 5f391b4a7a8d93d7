#pragma once
// Base of the controls a pointer works (buttons, toggles, sliders): the interactable flag and
// the colour tint of its target graphic in the normal, pressed and disabled states.
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
public:
    bool interactable = true;
    Ref<CanvasRenderer> targetGraphic;  // found on the object when not set
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Own flag and every canvas group above: events reach the control only while true.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnStart() override;
    void OnLateUpdate() override;  // keeps the tint in step with the state
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("interactable", &Selectable::interactable)
            .Add("targetGraphic", &Selectable::targetGraphic)
            .Add("normalColor", &Selectable::normalColor)
            .Add("highlightedColor", &Selectable::highlightedColor)
            .Add("pressedColor", &Selectable::pressedColor)
            .Add("disabledColor", &Selectable::disabledColor);
    }

protected:
    void ApplyTint();

private:
    bool pressed = false;
    bool hovered = false;
};

}  // namespace engine
