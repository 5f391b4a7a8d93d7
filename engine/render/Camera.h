#pragma once
// An orthographic camera looking down +z at the play plane: `orthographicSize` is half the
// view height in world units; the width follows the output's aspect. On an output narrower
// than `minimumAspect` (width / height; 0: none) the view keeps the width it has at that
// aspect and grows taller instead, so a tall window shows the same world left to right.
// Screen points are pixels from the output's top-left corner, y down.
#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Registry.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    float minimumAspect = 0;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("orthographicSize", &Camera::orthographicSize)
            .Add("backgroundColor", &Camera::backgroundColor)
            .Add("minimumAspect", &Camera::minimumAspect);
    }

    // The first enabled camera on an active object, in creation order; null when there is none.
    static Camera* Main();

    // World width and height seen on an output of that many pixels.
    glm::vec2 ViewSize(glm::vec2 screen) const;
    glm::vec2 WorldToScreen(const glm::vec3& world, glm::vec2 screen) const;
    // The point on the play plane (z = 0) under a screen point.
    glm::vec3 ScreenToWorld(glm::vec2 point, glm::vec2 screen) const;

    // The same at the current output size (see ScreenSize()).
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    glm::vec3 ScreenToWorld(glm::vec2 point) const;

private:
    // Half the height of the view on that output: `orthographicSize`, more below `minimumAspect`.
    float HalfHeight(glm::vec2 screen) const;
};

}  // namespace engine
