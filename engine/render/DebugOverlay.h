#pragma once
// The debug overlay, shown and hidden with F3: the frame time, the number of scene objects,
// world shapes from whoever registers a drawer (physics draws its shapes and joints), and lines of
// text from whoever registers a text source (the game's services list their state).
// Add it after the RenderSystem, so that it draws over everything.
#include <functional>
#include <memory>
#include <string>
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

    using TextSource = std::function<std::vector<std::string>()>;
    void AddTextSource(TextSource source) { textSources.push_back(std::move(source)); }
    // Every line the overlay shows under the frame figures.
    std::vector<std::string> TextLines() const;

private:
    void DrawText(RenderSystem& render, const std::string& text, glm::vec2 topLeft);

    bool visible = false;
    std::vector<std::pair<int, Drawer>> drawers;
    std::vector<TextSource> textSources;
    int nextId = 1;
    TTF_Font* font = nullptr;
    bool fontTried = false;
};

}  // namespace engine
