#pragma once
// The root of an interface. A screen-space canvas scales its layout from the reference
// resolution, matched on height, so it holds at any landscape size, and never lays out narrower
// than minimumWidth canvas units (a tall window shrinks it to fit instead); a world-space canvas
// places its rectangle in the level (texts over objects) at pixelsPerUnit canvas units a metre.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

enum class CanvasMode { screenSpace, worldSpace };

template <>
struct EnumNames<CanvasMode> {
    static constexpr std::array<std::pair<std::string_view, CanvasMode>, 2> values{
        {{"screenSpace", CanvasMode::screenSpace}, {"worldSpace", CanvasMode::worldSpace}}};
};

class Canvas : public Component {
public:
    CanvasMode mode = CanvasMode::screenSpace;
    glm::vec2 referenceResolution{1920, 1080};
    // The narrowest layout the interface is built for (4:3 of the reference height).
    float minimumWidth = 1440;
    int sortingOrder = 0;  // higher draws on top and is hit first
    // A canvas inside another one draws with its parent unless it overrides the sorting: then it is
    // a layer of its own at its sortingOrder (a pause menu over an overlay canvas of the scene).
    bool overrideSorting = false;
    float pixelsPerUnit = 100;

    // Canvas units to screen pixels on a screen-space canvas.
    float ScaleFactor() const;
    // Canvas frame (origin bottom-left of the screen, y up) to screen pixels (y down).
    glm::mat3 CanvasToScreen() const;
    bool IsRoot() const;
    // Drawn as a layer of its own: a root canvas, or a nested one that overrides the sorting.
    bool IsLayer() const { return overrideSorting || IsRoot(); }
    // A screen-space canvas is interface: it goes on while the scene is paused.
    void OnCreate() override;

    // The output size in pixels, set by the drawer every frame (tests set it directly).
    static void SetScreenSize(glm::vec2 pixels) { screenSize = pixels; }
    static glm::vec2 ScreenSize() { return screenSize; }
    // World to screen pixels for world-space canvases, set from the camera by the drawer.
    static void SetWorldToScreen(const glm::mat3& m) { worldToScreen = m; }
    static const glm::mat3& WorldToScreen() { return worldToScreen; }

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("mode", &Canvas::mode)
            .Add("referenceResolution", &Canvas::referenceResolution)
            .Add("minimumWidth", &Canvas::minimumWidth)
            .Add("sortingOrder", &Canvas::sortingOrder)
            .Add("overrideSorting", &Canvas::overrideSorting)
            .Add("pixelsPerUnit", &Canvas::pixelsPerUnit);
    }

private:
    static inline glm::vec2 screenSize{1920, 1080};
    static inline glm::mat3 worldToScreen{1};
};

}  // namespace engine
