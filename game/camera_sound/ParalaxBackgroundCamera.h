#pragma once
// Beside a background camera: the size of its view rectangle follows the camera's zoom.
#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

class ParalaxBackgroundCamera : public engine::Component {
public:
    float startCameraOrthographicSize = 0;
    glm::vec2 startCameraRealRect{0};
    engine::Ref<engine::Camera> cam;

    // The rectangle's width and height at the camera's current size.
    glm::vec2 cameraRealRect() const;

    void OnCreate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("startCameraRealRect", &ParalaxBackgroundCamera::startCameraRealRect)
            .Add("cam", &ParalaxBackgroundCamera::cam);
    }
};
