#pragma once
// A list dragged inside its viewport; after release it glides on and slows down.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    Ref<RectTransform> content;  // a child of the viewport (this object) whose position scrolls
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    glm::vec2 velocity{0};             // canvas units a second

    bool Dragging() const { return dragging; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnLateUpdate() override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("content", &ScrollRect::content)
            .Add("horizontal", &ScrollRect::horizontal)
            .Add("vertical", &ScrollRect::vertical)
            .Add("inertia", &ScrollRect::inertia)
            .Add("decelerationRate", &ScrollRect::decelerationRate);
    }

private:
    // Moves the content, kept so it never uncovers the viewport past its ends; true when clamped.
    glm::bvec2 MoveContent(glm::vec2 delta);

    bool dragging = false;
};

}  // namespace engine
