/*
 * Combines a renderer's own colour, tint and alpha with the canvas groups on its object and all
 * its ancestors. The groups are found by walking up the parents on each call, so a changed group
 * or a moved object counts from the next call. Disabled groups have no effect.
 */
#include "engine/ui/CanvasRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color CanvasRenderer::DrawColor() const {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    // A colour alpha of 0.8 with renderer alpha 0.5 under a group at 0.5 draws at 0.2, given a
    // tint alpha of 1.
    c.a *= alpha * CanvasGroup::AlphaAbove(sceneObject());
    return c;
}

RectTransform* CanvasRenderer::Rect() const { return sceneObject().GetComponent<RectTransform>(); }

bool CanvasRenderer::AcceptsHits() const {
    return raycastTarget && IsActiveAndEnabled() && CanvasGroup::BlocksRaycastsAbove(sceneObject());
}

float CanvasGroup::AlphaAbove(const SceneObject& object) {
    float a = 1;
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled()) a *= group->alpha;
    return a;
}

// One enabled group switched off is enough; a group nested inside it can not switch interaction
// back on.
bool CanvasGroup::InteractableAbove(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled() && !group->interactable) return false;
    return true;
}

bool CanvasGroup::BlocksRaycastsAbove(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled() && !group->blocksRaycasts) return false;
    return true;
}

}  // namespace engine
