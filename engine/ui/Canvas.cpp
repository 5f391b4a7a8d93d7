/*
 * Maps canvas units to screen pixels: by a uniform scale for screen-space canvases, and by the
 * object's pose and the shared world-to-screen matrix for world-space ones.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Canvas::ScaleFactor() const {
    if (mode == CanvasMode::worldSpace) return 1;
    float reference = referenceResolution.y > 0 ? referenceResolution.y : 1080;
    float factor = screenSize.y / reference;
    // On a 1000 x 1000 screen with the defaults, height gives 0.926 and width 1000 / 1440 = 0.694;
    // the smaller wins, leaving 1440 units across.
    if (minimumWidth > 0) factor = std::min(factor, screenSize.x / minimumWidth);
    return factor > 0 ? factor : 1;
}

void Canvas::OnCreate() {
    if (mode == CanvasMode::screenSpace) sceneObject().runsWhilePaused = true;
}

bool Canvas::IsRoot() const {
    for (SceneObject* o = sceneObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

glm::mat3 Canvas::CanvasToScreen() const {
    if (mode == CanvasMode::worldSpace) {
        Transform& t = transform();
        glm::vec3 scale = t.LossyScale();
        return worldToScreen * Translate2D(glm::vec2(t.Position())) * Rotate2D(t.Angle()) *
               Scale2D(glm::vec2(scale) / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f));
    }
    float k = ScaleFactor();
    glm::mat3 m(1);
    m[0][0] = k;
    // Flips y: canvas y 0 lands on screenSize.y, the bottom row.
    m[1][1] = -k;
    m[2] = glm::vec3(0, screenSize.y, 1);
    return m;
}

}  // namespace engine
