#pragma once
// Base of everything an interface draws (images, texts): colour, the per-renderer alpha that
// fades write, the tint selectables set, and whether pointer hits stop on it.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class RectTransform;

class CanvasRenderer : public Component {
public:
    Color color;
    bool raycastTarget = true;
    float alpha = 1;  // the renderer's own alpha; fades drive it
    Color tint;       // state colour of a selectable (pressed, disabled...)

    void SetAlpha(float value) { alpha = value; }
    float GetAlpha() const { return alpha; }
    // The colour drawn: colour × tint, alpha × renderer alpha × every canvas group above.
    Color DrawColor() const;
    RectTransform* Rect() const;
    // Whether a pointer hit can stop here: active, enabled, hit flag on, no group blocks it.
    bool AcceptsHits() const;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("color", &CanvasRenderer::color)
            .Add("raycastTarget", &CanvasRenderer::raycastTarget)
            .Add("alpha", &CanvasRenderer::alpha);
    }
};

// Alpha and interaction of a whole subtree: its alpha multiplies into every renderer below.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Over every enabled group on the object and its ancestors.
    static float AlphaAbove(const SceneObject& object);
    static bool InteractableAbove(const SceneObject& object);
    static bool BlocksRaycastsAbove(const SceneObject& object);

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("alpha", &CanvasGroup::alpha)
            .Add("interactable", &CanvasGroup::interactable)
            .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }
};

}  // namespace engine
