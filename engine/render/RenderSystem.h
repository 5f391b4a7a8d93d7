#pragma once
// Draws each frame with an SDL renderer: off screen into an RGBA target with SDL's software
// renderer (headless runs, tests, benchmarks), or into a window with its GPU renderer. Where the
// renderer is the software one (off screen, or a window with SDL_RENDER_DRIVER=software) the
// world is drawn by our own rasteriser straight into its surface (SoftwareRaster.h: SDL's is
// many times slower there), the interface by SDL. A software window so holds exactly the
// off-screen pixels; a GPU draws everything itself and may differ by a shade at filtered edges.
// Order of a frame: clear to the main camera's background, the world (sprites and submitted
// quads sorted together; sprites on the "UI" layer are the interface's to draw), then the
// screen drawers in the order they were added.
//
// Other drawers:
// - World space: call SubmitWorldQuad() every frame before Render (in Animate or LateAdvance);
//   the quad is sorted with the sprites and forgotten after the frame.
// - Screen space (the interface): AddScreenDrawer(); inside it call DrawQuad() with pixel
//   corners. Text textures: Texture::FromSurface() of an SDL_ttf surface.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/EngineSystem.h"
#include "engine/render/Texture.h"

struct SDL_Color;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

class Camera;

// Corners in order top-left, top-right, bottom-right, bottom-left.
using Quad = std::array<glm::vec2, 4>;
inline constexpr Quad kFullUvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};

struct WorldQuad {
    Texture* texture = nullptr;  // null: a plain colour; must live until the frame is drawn
    Quad corners;                // world units
    Quad uvs = kFullUvs;
    Color color;
    int sortingOrder = 0;
    float z = 0;
};

class RenderSystem : public EngineSystem {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // Off screen, into a target of that size.
    explicit RenderSystem(int width = kDefaultWidth, int height = kDefaultHeight);
    // Into the window, with vsync where the display offers it; the window must outlive this.
    explicit RenderSystem(SDL_Window* window);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Render(float alpha) override;
    // Headless runs skip drawing the frames nobody looks at.
    void SetDrawing(bool on) { drawing = on; }
    bool Drawing() const { return drawing; }

    // The output's size in pixels. A window's follows the window; Resize changes the
    // off-screen target's and keeps nothing of its frame.
    glm::ivec2 OutputSize() const { return {width, height}; }
    void Resize(int newWidth, int newHeight);
    // Shows the frame in the window (off screen: nothing to do). Read or save pixels before.
    void Present();
    bool Vsync() const { return vsync; }
    // Pixels of the frame drawn so far.
    Color ReadPixel(int x, int y);
    bool SaveScreenshot(const std::string& file);

    // Screen space: pixels from the top-left corner, y down. texture null: a plain colour.
    void DrawQuad(Texture* texture, const Quad& corners, const Quad& uvs, Color tint);
    void DrawLine(glm::vec2 from, glm::vec2 to, Color color);
    // Draws what is batched; call it after drawing outside a screen drawer (from another
    // system's Render) and before a texture used in the batch goes away.
    void Flush();

    using Drawer = std::function<void(RenderSystem&)>;
    int AddScreenDrawer(Drawer drawer);
    void RemoveScreenDrawer(int id);

    void SubmitWorldQuad(const WorldQuad& quad) { submitted.push_back(quad); }

    // Counted for benchmarks: world quads drawn and left out off screen, draw calls, the time
    // SDL spent clearing, rasterising and flushing, and the time of our own rasteriser.
    struct DrawStats {
        long quadsDrawn = 0, quadsCulled = 0, drawCalls = 0;
        double rasterSeconds = 0, ownRasterSeconds = 0;
    };
    const DrawStats& Stats() const { return stats; }

private:
    struct Item;
    void CreateTarget();
    void DestroyTarget();
    SDL_Surface* Capture();  // the window's frame as RGBA32; the caller frees it
    SDL_Surface* SoftwareSurface();  // what the software renderer draws into; null for a GPU
    void CollectSprites();
    void ProjectWorld(const Camera& camera);  // the world's items in drawing order, in pixels, culled
    // Clears and draws the world into the software renderer's surface; false for a GPU.
    bool DrawWorldOwn(const Camera& camera, SDL_Color background);
    void ClearWithSdl(SDL_Color background);
    void DrawItemsWithSdl();
    void FlushBatch();
    struct Corner {
        glm::vec2 position, uv;
    };
    // A triangle into the batch, split while it is too large for the rasteriser's precision.
    void AddTriangle(const Corner& a, const Corner& b, const Corner& c, SDL_Color color, float texels);

    int width, height;
    SDL_Window* window = nullptr;  // null off screen
    bool vsync = false;
    bool softwareWindow = false;
    bool drawing = true;
    SDL_Surface* target = nullptr;  // off screen
    SDL_Renderer* renderer = nullptr;
    std::shared_ptr<void> rendererLife;  // expires with the renderer, and its textures with it
    std::vector<Item> items;
    std::vector<WorldQuad> submitted;
    std::vector<std::pair<int, Drawer>> screenDrawers;
    int nextDrawerId = 1;

    // The batch being built: consecutive quads of one texture in one call.
    Texture* batchTexture = nullptr;
    bool batchOpaque = true;  // no quad in the batch is tinted transparent
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    DrawStats stats;
};

// The current output size in pixels: the render system's, or the default size without one.
glm::vec2 ScreenSize();

}  // namespace engine
