#pragma once
// The debug overlay, shown and hidden with F3: the frame time, the number of scene objects,
// and world shapes from whoever registers a drawer (physics draws its shapes and joints).
// Add it after the RenderSystem, so that it draws over everything.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/EngineSystem.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Camera;
class RenderSystem;

// World-space outlines drawn with the main camera.
class DebugDraw {
public:
    DebugDraw(RenderSystem& render, const Camera& camera) : render(render), camera(camera) {}
    void Line(glm::vec2 from, glm::vec2 to, Color color);
    void Circle(glm::vec2 centre, float radius, Color color);
    void Polygon(const std::vector<glm::vec2>& points, Color color);

private:
    RenderSystem& render;
    const Camera& camera;
};

class DebugOverlay : public EngineSystem {
public:
    ~DebugOverlay() override;
    void Render(float alpha) override;

    bool Visible() const { return visible; }
    void SetVisible(bool value) { visible = value; }

    using Drawer = std::function<void(DebugDraw&)>;
    int AddDrawer(Drawer drawer);
    void RemoveDrawer(int id);

private:
    // With `centred`, topLeft.x is the middle of the line.
    void DrawText(RenderSystem& render, const std::string& text, glm::vec2 topLeft, bool centred = false);

    bool visible = false;
    std::vector<std::pair<int, Drawer>> drawers;
    int nextId = 1;
    TTF_Font* font = nullptr;
    bool fontTried = false;
};

}  // namespace engine
