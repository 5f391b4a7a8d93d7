/*
 * Turns the canvas renderers, in draw order, into textured quads in screen pixels. DrawCanvases
 * first publishes the output size and the camera's matrix, because the canvases' mapping to the
 * screen reads both. It then picks a drawing path by each renderer's concrete type. Images and
 * texts become quads that ClipQuad cuts to the mask before they reach the render system, while
 * sprite views draw themselves.
 */
#include "engine/ui/CanvasDrawer.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SpriteView.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The camera's world-to-pixels map as an affine matrix.
glm::mat3 CameraMatrix(const Camera& camera, glm::vec2 screen) {
    // Projects the world origin and one unit step along x and y. The differences become the matrix
    // columns: if a step right moves 50 pixels, the first column is (50, 0, 0). This holds as long
    // as the camera's projection is affine in the z = 0 plane.
    glm::vec2 origin = camera.WorldToScreen(glm::vec3(0), screen);
    glm::mat3 m(1);
    m[0] = glm::vec3(camera.WorldToScreen({1, 0, 0}, screen) - origin, 0);
    m[1] = glm::vec3(camera.WorldToScreen({0, 1, 0}, screen) - origin, 0);
    m[2] = glm::vec3(origin, 1);
    return m;
}

// Sprite coordinates (0..1, v up) to the texture's (0..1, v down).
glm::vec2 TextureUv(const Sprite* sprite, glm::vec2 uv) {
    if (!sprite || !sprite->texture) return uv;
    glm::vec2 size(sprite->texture->Width(), sprite->texture->Height());
    glm::vec2 corner(sprite->rect.x, sprite->rect.y);
    glm::vec2 extent(sprite->rect.width, sprite->rect.height);
    // For a 32 x 32 rect at (64, 0) in a 128 x 64 image, the sprite's top-left (0, 1) becomes (64,
    // 0) / (128, 64) = (0.5, 0).
    return (corner + glm::vec2(uv.x, 1 - uv.y) * extent) / size;
}

// Clips a quad to an axis-aligned screen rectangle. Quads are parallelograms, or triangles
// folded into a quad (the last corner repeated), so texture coordinates follow an affine map of
// the first corner's two edges: exact for unrotated rectangles, which is what lists hold.
// False when nothing of it is left to draw.
bool ClipQuad(Quad& corners, Quad& uvs, const std::optional<Rect>& clip) {
    if (!clip) return true;
    glm::vec2 low = corners[0], high = corners[0];
    for (const glm::vec2& c : corners) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    // A quad that only touches the clip's edge counts as outside, as no area of it would show.
    if (high.x <= clip->min.x || low.x >= clip->max.x || high.y <= clip->min.y || low.y >= clip->max.y) return false;
    if (clip->Contains(low) && clip->Contains(high)) return true;
    const Quad from = corners, fromUvs = uvs;
    glm::vec2 a = from[1] - from[0], b = from[3] - from[0];
    float det = a.x * b.y - a.y * b.x;
    // The two edges span no area, for instance on an element scaled to nothing, and the division
    // below would blow up.
    if (std::abs(det) < 1e-6f) return false;
    for (size_t k = 0; k < 4; ++k) {
        corners[k] = glm::clamp(from[k], clip->min, clip->max);
        glm::vec2 d = corners[k] - from[0];
        // Solves d = s * a + t * b for the moved corner, then takes the same steps along the
        // texture edges. With a quad 100 wide starting at x = 0 and a clip starting at x = 25, the
        // first corner gets s = 0.25, so its texture starts a quarter of the way in.
        float s = (d.x * b.y - d.y * b.x) / det, t = (a.x * d.y - a.y * d.x) / det;
        uvs[k] = fromUvs[0] + s * (fromUvs[1] - fromUvs[0]) + t * (fromUvs[3] - fromUvs[0]);
    }
    return true;
}

void DrawImage(RenderSystem& render, const Image& image, const RectTransform& rect, Color color,
               const std::optional<Rect>& clip) {
    glm::mat3 toScreen = rect.LocalToScreen();
    const Sprite* sprite = image.sprite.get();
    Texture* texture = sprite ? sprite->texture.get() : nullptr;
    // A plain list of vertices, three to a triangle; the loop's bound ignores an incomplete one at
    // the end.
    auto triangles = image.Triangles();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Quad corners, uvs;
        for (size_t k = 0; k < 4; ++k) {
            const UIVertex& v = triangles[i + std::min<size_t>(k, 2)];  // a triangle as a folded quad
            corners[k] = Apply2D(toScreen, v.position);
            uvs[k] = TextureUv(sprite, v.uv);
        }
        if (ClipQuad(corners, uvs, clip)) render.DrawQuad(texture, corners, uvs, color);
    }
}

void DrawText(RenderSystem& render, Text& text, const RectTransform& rect, Color color, const std::optional<Rect>& clip) {
    glm::mat3 toScreen = rect.LocalToScreen();
    // The length of the matrix's first column is the scale along x, and rotation does not alter
    // it.
    float pixelScale = glm::length(glm::vec2(toScreen[0]));  // pixels per canvas unit
    if (pixelScale <= 0) return;
    Texture* texture = text.RenderedTexture(pixelScale);
    if (!texture) return;
    glm::vec2 size = text.RenderedSize(pixelScale);
    glm::vec2 min = text.BlockOrigin(size), max = min + size;
    // The y axis points up in this frame, so max.y is the top edge. Corners run top-left,
    // top-right, bottom-right, bottom-left.
    Quad corners{Apply2D(toScreen, {min.x, max.y}), Apply2D(toScreen, max), Apply2D(toScreen, {max.x, min.y}),
                 Apply2D(toScreen, min)};
    Quad uvs = kFullUvs;
    if (ClipQuad(corners, uvs, clip)) render.DrawQuad(texture, corners, uvs, color);
}

}  // namespace

void DrawCanvases(RenderSystem& render) {
    glm::vec2 screen = render.OutputSize();
    Canvas::SetScreenSize(screen);
    // Without a main camera the mapping set earlier stays in force.
    if (Camera* camera = Camera::Main()) Canvas::SetWorldToScreen(CameraMatrix(*camera, screen));
    for (CanvasRenderer* renderer : EventSystem::DrawOrder()) {
        RectTransform* rect = renderer->Rect();
        Color color = renderer->DrawColor();
        // Fully transparent renderers are dropped before their mask is looked up.
        if (!rect || color.a <= 0) continue;
        std::optional<Rect> clip = RectMask::ClipOf(renderer->sceneObject());
        if (auto* image = dynamic_cast<Image*>(renderer)) DrawImage(render, *image, *rect, color, clip);
        else if (auto* text = dynamic_cast<Text*>(renderer)) DrawText(render, *text, *rect, color, clip);
        else if (auto* view = dynamic_cast<SpriteView*>(renderer)) view->Draw(render, color);
    }
    render.Flush();
}

}  // namespace engine
