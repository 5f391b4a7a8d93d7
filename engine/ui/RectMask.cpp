/*
 * Walks from an object up to the root, intersecting the screen bounds of the enabled masks it
 * meets.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

std::optional<Rect> RectMask::ClipOf(const SceneObject& object) {
    std::optional<Rect> clip;
    if (enabledMasks <= 0) return clip;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        auto* mask = o->GetComponent<RectMask>();
        auto* rect = mask && mask->Enabled() ? o->GetComponent<RectTransform>() : nullptr;
        if (!rect) continue;
        Rect r = rect->ScreenBounds();
        if (clip) {
            // Masks that do not overlap leave min greater than max, a rectangle that contains no
            // point.
            r.min = glm::max(r.min, clip->min);
            r.max = glm::min(r.max, clip->max);
        }
        clip = r;
    }
    return clip;
}

}  // namespace engine
