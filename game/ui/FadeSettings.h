#pragma once
// One fade of a group of interface elements, built by its caller.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasRenderer.h"

struct FadeSettings {
    engine::Ref<engine::SceneObject> fadeGroupRoot;  // all its active renderers are faded
    float startAlpha = 0;
    float endAlpha = 0;
    float fadeTime = 0;  // seconds of game time
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;  // left untouched
    bool activateRoot = false;  // whether the root stays active at the end
};
