/*
 * Finds the main camera and converts between world units and output pixels. The conversions take
 * their scale from HalfHeight, so the minimum-aspect rule applies alike to view size, drawing and
 * picking.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Camera* Camera::Main() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    for (Component* c : engine->AllComponents())
        if (auto* camera = dynamic_cast<Camera*>(c); camera && camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

float Camera::HalfHeight(glm::vec2 screen) const {
    float aspect = screen.y > 0 ? screen.x / screen.y : 0;
    if (aspect <= 0 || aspect >= minimumAspect) return orthographicSize;
    // With size 5 and a minimum aspect of 0.5, an aspect of 0.25 gives a half height of 10. The
    // width stays 5: 20 * 0.25, as 10 * 0.5 at the minimum.
    return orthographicSize * minimumAspect / aspect;
}

glm::vec2 Camera::ViewSize(glm::vec2 screen) const {
    float height = 2 * HalfHeight(screen);
    return {screen.y > 0 ? height * screen.x / screen.y : 0, height};
}

glm::vec2 Camera::WorldToScreen(const glm::vec3& world, glm::vec2 screen) const {
    float half = HalfHeight(screen);
    float pixelsPerUnit = half > 0 ? screen.y / (2 * half) : 0;
    glm::vec2 offset = glm::vec2(world) - glm::vec2(transform().Position());
    // World y points up and screen y down, hence the minus. On 800 x 600 with half height 5, a
    // unit is 60 pixels, and an offset of (1, 1) lands on (460, 240).
    return {screen.x / 2 + offset.x * pixelsPerUnit, screen.y / 2 - offset.y * pixelsPerUnit};
}

glm::vec3 Camera::ScreenToWorld(glm::vec2 point, glm::vec2 screen) const {
    // An output without height has no scale to divide by; the camera's own place is the answer.
    if (screen.y <= 0) return glm::vec3(glm::vec2(transform().Position()), 0);
    float unitsPerPixel = 2 * HalfHeight(screen) / screen.y;
    glm::vec2 centre = glm::vec2(transform().Position());
    return {centre.x + (point.x - screen.x / 2) * unitsPerPixel, centre.y - (point.y - screen.y / 2) * unitsPerPixel, 0};
}

glm::vec2 Camera::WorldToScreen(const glm::vec3& world) const { return WorldToScreen(world, ScreenSize()); }
glm::vec3 Camera::ScreenToWorld(glm::vec2 point) const { return ScreenToWorld(point, ScreenSize()); }

}  // namespace engine
