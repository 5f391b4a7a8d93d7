/*
 * Scrolls a content rectangle by changing its anchored position. A press stops any glide, a drag
 * moves the content and builds up velocity, and after release OnLateUpdate spends that velocity
 * until it decays or meets an end. Both paths go through MoveContent, which applies the limits.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void ScrollRect::OnPointerDown(const PointerEventData&) {
    dragging = true;
    velocity = glm::vec2(0);
}

void ScrollRect::OnPointerUp(const PointerEventData&) { dragging = false; }

void ScrollRect::OnDrag(const PointerEventData& e) {
    auto* viewport = sceneObject().GetComponent<RectTransform>();
    if (!content || !viewport) return;
    // Screen pixels into the viewport's frame (canvas scale, y up, any rotation).
    glm::mat3 toScreen = viewport->LocalToScreen();
    // Only the two axis columns are kept, because a delta is a direction and must not pick up the
    // translation.
    glm::mat2 linear{glm::vec2(toScreen[0]), glm::vec2(toScreen[1])};
    if (std::abs(glm::determinant(linear)) < 1e-12f) return;
    glm::vec2 local = glm::inverse(linear) * e.delta;
    if (!horizontal) local.x = 0;
    if (!vertical) local.y = 0;
    MoveContent(local);
    float dt = Time::UnscaledDeltaTime();
    if (dt > 0) {
        glm::vec2 current = local / dt;
        // Blends toward the latest speed instead of adopting it: a 0.016 s frame takes 16% of the
        // difference, so one jerky event does not set the glide.
        velocity += (current - velocity) * std::min(dt * 10, 1.0f);
    }
}

void ScrollRect::OnLateUpdate() {
    if (dragging || !inertia || !content) return;
    float dt = Time::UnscaledDeltaTime();
    if (dt <= 0 || velocity == glm::vec2(0)) return;
    glm::bvec2 clamped = MoveContent(velocity * dt);
    velocity *= std::pow(decelerationRate, dt);
    if (clamped.x || std::abs(velocity.x) < 1) velocity.x = 0;
    if (clamped.y || std::abs(velocity.y) < 1) velocity.y = 0;
}

glm::bvec2 ScrollRect::MoveContent(glm::vec2 delta) {
    auto* viewport = sceneObject().GetComponent<RectTransform>();
    content->anchoredPosition += delta;
    glm::bvec2 clamped(false);
    if (!viewport) return clamped;
    Rect view = viewport->LocalRect();
    Rect inner = content->RectInParent();
    for (int axis = 0; axis < 2; ++axis) {
        // Larger content must cover the view; smaller content must stay inside it.
        float low = std::min(view.min[axis] - inner.min[axis], view.max[axis] - inner.max[axis]);
        float high = std::max(view.min[axis] - inner.min[axis], view.max[axis] - inner.max[axis]);
        // The smallest shift that restores the limits: a view of 0..100 and content at 10..210
        // give low -110 and high -10, so 0 clamps to -10 and the content returns to 0..200.
        float shift = std::clamp(0.0f, low, high);
        if (shift != 0) {
            content->anchoredPosition[axis] += shift;
            clamped[axis] = true;
        }
    }
    return clamped;
}

}  // namespace engine
