#pragma once
// Pointer events the event system delivers, and the interfaces a component implements to
// receive them. Each kind goes to the first component up from the hit element that takes it.
#include <glm/glm.hpp>

namespace engine {

struct PointerEventData {
    int pointerId = 0;         // 0 the mouse, fingers from 1
    glm::vec2 position{0};     // screen pixels, origin top-left
    glm::vec2 delta{0};        // movement since the pointer's last event, screen pixels
    glm::vec2 pressPosition{0};
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

}  // namespace engine
