#pragma once
// One panel fade through the shared fader: in runs alpha 0 -> 1 and leaves the panel active,
// out runs 1 -> 0 and deactivates it at the end.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasRenderer.h"

void FadePanel(engine::SceneObject* root, bool inOrOut, float inTime, float outTime,
               const std::vector<engine::Ref<engine::CanvasRenderer>>& exceptions = {});
