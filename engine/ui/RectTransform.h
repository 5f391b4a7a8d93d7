#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle: anchors
// (fractions of the parent), pivot, anchored position and size delta. Rotation and scale are
// the object's own transform (its angle about z and local scale x, y), about the pivot, so
// animations of "angle" and "scale.x" move interface elements too. Units are canvas units
// (1080 to the reference height on a screen-space canvas).
#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class Canvas;

struct Rect {
    glm::vec2 min{0};
    glm::vec2 max{0};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100};

    // The rectangle in its own frame (origin at the pivot, y up).
    Rect LocalRect() const;
    // The rectangle in the parent's frame, before rotation and scale.
    Rect RectInParent() const;
    glm::vec2 Size() const { return LocalRect().Size(); }
    // Own frame to screen pixels (origin top-left, y down).
    glm::mat3 LocalToScreen() const;
    glm::vec2 ScreenToLocal(glm::vec2 screen) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> ScreenCorners() const;
    Rect ScreenBounds() const;
    // The canvas whose layout this rectangle belongs to; null outside any canvas.
    Canvas* RootCanvas() const;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("anchorMin", &RectTransform::anchorMin)
            .Add("anchorMax", &RectTransform::anchorMax)
            .Add("pivot", &RectTransform::pivot)
            .Add("anchoredPosition", &RectTransform::anchoredPosition)
            .Add("sizeDelta", &RectTransform::sizeDelta);
    }

private:
    RectTransform* ParentRect() const;
    // Where the pivot sits in the parent's frame, and the size.
    void Place(glm::vec2& pivotInParent, glm::vec2& size) const;
};

// 2D affine helpers on column-major mat3 (glm convention).
glm::mat3 Translate2D(glm::vec2 t);
glm::mat3 Rotate2D(float degrees);
glm::mat3 Scale2D(glm::vec2 s);
glm::vec2 Apply2D(const glm::mat3& m, glm::vec2 p);

}  // namespace engine
