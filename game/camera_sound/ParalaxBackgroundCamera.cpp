#include "game/camera_sound/ParalaxBackgroundCamera.h"

#include "engine/core/Log.h"

void ParalaxBackgroundCamera::OnCreate() {
    if (!cam) {
        engine::Log::Warning("ParalaxBackgroundCamera: no camera set");
        return;
    }
    startCameraOrthographicSize = cam->orthographicSize;
}

glm::vec2 ParalaxBackgroundCamera::cameraRealRect() const {
    // Without a camera (or a start size to scale from) the authored rectangle stands.
    if (!cam || startCameraOrthographicSize == 0) return startCameraRealRect;
    return startCameraRealRect * (cam->orthographicSize / startCameraOrthographicSize);
}
