#pragma once
// Clips the drawing and the pointer hits of everything under its object to its rectangle, so
// a scrolled list shows only what lies inside its viewport.
#include <optional>

#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectMask : public Component {
public:
    template <class T>
    static void Fields(FieldList<T>&) {}

    void OnEnable() override { ++enabledMasks; }
    void OnDisable() override { --enabledMasks; }

    // The screen rectangle that clips this object: the intersection of the masks above it
    // (its own included); none when no mask is above it.
    static std::optional<Rect> ClipOf(const SceneObject& object);

private:
    static inline int enabledMasks = 0;  // none: no object needs the walk up its parents
};

}  // namespace engine
