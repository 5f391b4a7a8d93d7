#include "game/tutorial/TutorialTooltip.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneObject.h"

namespace {

// The pivot of `rect` in the frame of `frame` (canvas units, y up).
glm::vec2 PivotIn(const engine::RectTransform& rect, const engine::RectTransform& frame) {
    return frame.ScreenToLocal(engine::Apply2D(rect.LocalToScreen(), glm::vec2(0)));
}

}  // namespace

void TutorialTooltip::OnLateUpdate() { Layout(); }

void TutorialTooltip::Layout() {
    if (!targetStick || !targetCircle) return;
    targetStick->anchoredPosition = targetStickAnchoredPosition;
    targetCircle->anchoredPosition = targetStickConnectedAnchor;
    engine::SceneObject* parent = targetStick->sceneObject().Parent();
    auto* frame = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!frame) return;
    // Angles and lengths in the line's parent frame, so the parent's own turn does not count.
    glm::vec2 d = PivotIn(*targetCircle, *frame) - PivotIn(*targetStick, *frame);
    // A panel scaled to nothing (hidden, or popping in) has no frame to measure in: a NaN
    // written now would stay in the line's rotation for good.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || glm::length(d) < 1e-3f) return;
    targetStick->transform().SetLocalAngle(std::atan2(d.y, d.x) * 180.0f / glm::pi<float>());
    targetStick->sizeDelta.x = glm::length(d) * worldToUILengthTransform;
}
