/*
 * Computes where an interface rectangle lies, from its anchors to screen pixels. Place resolves
 * the anchors against the nearest rectangle above, LocalRect and RectInParent express the result
 * in two frames, and LocalToScreen chains the parents' matrices until a root canvas ends the
 * recursion. Hit tests and bounds build on that matrix. Nothing is stored between calls, so a
 * changed field takes effect at the next query.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

glm::mat3 Translate2D(glm::vec2 t) {
    glm::mat3 m(1);
    m[2] = glm::vec3(t, 1);
    return m;
}

glm::mat3 Rotate2D(float degrees) {
    float r = glm::radians(degrees);
    float c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1);
    m[0] = glm::vec3(c, s, 0);
    m[1] = glm::vec3(-s, c, 0);
    return m;
}

glm::mat3 Scale2D(glm::vec2 s) {
    glm::mat3 m(1);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

glm::vec2 Apply2D(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1)); }

// The result is overwritten on the way up, so the topmost canvas wins over nested ones.
Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (SceneObject* o = &sceneObject(); o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>()) found = canvas;
    return found;
}

RectTransform* RectTransform::ParentRect() const {
    for (SceneObject* o = sceneObject().Parent(); o; o = o->Parent())
        if (auto* rect = o->GetComponent<RectTransform>()) return rect;
    return nullptr;
}

void RectTransform::Place(glm::vec2& pivotInParent, glm::vec2& size) const {
    RectTransform* parent = ParentRect();
    Rect parentRect = parent ? parent->LocalRect() : Rect{};
    glm::vec2 from = parentRect.min + anchorMin * parentRect.Size();
    glm::vec2 to = parentRect.min + anchorMax * parentRect.Size();
    // With equal anchors the span is zero and sizeDelta is the size itself; with anchors 0 and 1
    // in a parent 400 wide, a sizeDelta of -20 gives a width of 380.
    size = (to - from) + sizeDelta;
    pivotInParent = from + (to - from) * pivot + anchoredPosition;
}

Rect RectTransform::LocalRect() const {
    auto* canvas = sceneObject().GetComponent<Canvas>();
    if (canvas && canvas->IsRoot()) {
        if (canvas->mode == CanvasMode::screenSpace) return {glm::vec2(0), Canvas::ScreenSize() / canvas->ScaleFactor()};
        // Any other root canvas takes sizeDelta as its whole size and ignores the anchors.
        return {-sizeDelta * pivot, sizeDelta * (1.0f - pivot)};
    }
    glm::vec2 pivotInParent, size;
    Place(pivotInParent, size);
    return {-size * pivot, size * (1.0f - pivot)};
}

Rect RectTransform::RectInParent() const {
    glm::vec2 pivotInParent, size;
    Place(pivotInParent, size);
    return {pivotInParent - size * pivot, pivotInParent + size * (1.0f - pivot)};
}

glm::mat3 RectTransform::LocalToScreen() const {
    auto* canvas = sceneObject().GetComponent<Canvas>();
    if (canvas && canvas->IsRoot()) return canvas->CanvasToScreen();
    RectTransform* parent = ParentRect();
    glm::vec2 pivotInParent, size;
    Place(pivotInParent, size);
    glm::mat3 parentToScreen = parent ? parent->LocalToScreen() : glm::mat3(1);
    Transform& t = transform();
    // Applied right to left: scale and rotate about the pivot, which is the local origin, then
    // carry the pivot into the parent's frame and on to the screen.
    return parentToScreen * Translate2D(pivotInParent) * Rotate2D(t.LocalAngle()) * Scale2D(glm::vec2(t.localScale()));
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
    return Apply2D(glm::inverse(LocalToScreen()), screen);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::mat3 m = LocalToScreen();
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;  // scaled to nothing
    return LocalRect().Contains(Apply2D(glm::inverse(m), screen));
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    Rect r = LocalRect();
    glm::mat3 m = LocalToScreen();
    return {Apply2D(m, r.min), Apply2D(m, {r.min.x, r.max.y}), Apply2D(m, r.max), Apply2D(m, {r.max.x, r.min.y})};
}

Rect RectTransform::ScreenBounds() const {
    auto corners = ScreenCorners();
    // Starting from a real corner matters, since a default Rect would stretch the bounds to the
    // screen origin.
    Rect bounds{corners[0], corners[0]};
    for (auto& c : corners) {
        bounds.min = glm::min(bounds.min, c);
        bounds.max = glm::max(bounds.max, c);
    }
    return bounds;
}

}  // namespace engine
