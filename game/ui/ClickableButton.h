#pragma once
// Base of the pointer-driven interface elements (start button, stunt buttons and cells): the
// five pointer callbacks, empty here; subclasses override the ones they need.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Stunts {

class ClickableButton : public engine::Component,
                        public engine::IDragHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler {
public:
    void OnDrag(const engine::PointerEventData&) override {}
    void OnPointerDown(const engine::PointerEventData&) override {}
    void OnPointerUp(const engine::PointerEventData&) override {}
    void OnPointerEnter(const engine::PointerEventData&) override {}
    void OnPointerExit(const engine::PointerEventData&) override {}
};

}  // namespace Stunts
