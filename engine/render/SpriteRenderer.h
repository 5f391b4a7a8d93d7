#pragma once
// Draws a sprite at its object's pose (the interpolated one for bodies), tinted by `color`.
// Drawn by sortingOrder (higher on top), then depth (higher z is farther, drawn first),
// then creation order.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("sprite", &SpriteRenderer::sprite)
            .Add("color", &SpriteRenderer::color)
            .Add("sortingOrder", &SpriteRenderer::sortingOrder)
            .Add("flipX", &SpriteRenderer::flipX)
            .Add("flipY", &SpriteRenderer::flipY);
    }
};

}  // namespace engine
