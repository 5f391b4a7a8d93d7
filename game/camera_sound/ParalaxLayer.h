#pragma once
// One depth of the generated background: its items move against the camera by `motion`.
#include <vector>

#include "engine/core/Registry.h"

struct ParalaxLayer {
    int32_t layer = 0;
    float motion = 0;
    std::vector<engine::Ref<engine::SceneObject>> items;
    int32_t itemsCount = 0;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("layer", &ParalaxLayer::layer).Add("motion", &ParalaxLayer::motion).Add("itemsCount", &ParalaxLayer::itemsCount);
    }
};
