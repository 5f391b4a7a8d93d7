/*
 * Draws the world sprites under a target as interface quads. The target's subtree is put on the UI
 * layer on enabling and again at each late update. Draw collects the drawable sprites, orders them
 * and maps their corners from sprite to world to target to screen.
 */
#include "engine/ui/SpriteView.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

void SetLayer(SceneObject& object, int layer) {
    object.layer = layer;
    for (auto& child : object.Children()) SetLayer(*child, layer);
}

}  // namespace

void SpriteView::TakeOutOfWorld() {
    int ui = Layers::NameToLayer("UI");
    if (target && ui >= 0) SetLayer(*target, ui);
}

void SpriteView::Draw(RenderSystem& render, Color tint) const {
    RectTransform* rect = Rect();
    if (!target || !rect) return;
    std::vector<SpriteRenderer*> sprites;
    for (SpriteRenderer* s : target->GetComponentsInChildren<SpriteRenderer>())
        if (s->Enabled() && s->sprite && s->sprite->texture) sprites.push_back(s);
    // A stable sort keeps sprites of equal sortingOrder in the order they were collected.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    // Cancels the target's own world placement, so moving or turning the target in the world does
    // not shift the picture in the rectangle.
    const glm::mat4 fromTarget = target->transform.WorldToLocalMatrix();
    const glm::mat3 toScreen = rect->LocalToScreen();
    for (const SpriteRenderer* s : sprites) {
        const Sprite& sprite = *s->sprite;
        glm::vec2 size = sprite.WorldSize();
        glm::vec2 low = -sprite.pivot * size, high = low + size;
        Quad local{glm::vec2(low.x, high.y), high, glm::vec2(high.x, low.y), low};
        glm::mat4 m = fromTarget * s->transform().WorldMatrix();
        Quad corners;
        for (size_t i = 0; i < 4; ++i) {
            // Negating the corner while its index and uv stay the same mirrors the picture about
            // the sprite's pivot, not about its middle.
            glm::vec2 p = local[i] * glm::vec2(s->flipX ? -1 : 1, s->flipY ? -1 : 1);
            corners[i] = Apply2D(toScreen, glm::vec2(m * glm::vec4(p, 0, 1)) * unitsPerWorldUnit);
        }
        Color c{s->color.r * tint.r, s->color.g * tint.g, s->color.b * tint.b, s->color.a * tint.a};
        render.DrawQuad(sprite.texture.get(), corners, sprite.Uvs(), c);
    }
}

}  // namespace engine
