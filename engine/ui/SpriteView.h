#pragma once
// World sprites shown inside an interface rectangle: the sprite renderers under `target`
// (a figure, say) are drawn in the canvas's order, placed relative to the target's origin,
// which sits on the rectangle's pivot, at `unitsPerWorldUnit` canvas units per world unit.
// The shown objects go on the "UI" layer, which the world's own drawing leaves out.
#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"

namespace engine {

class RenderSystem;

class SpriteView : public CanvasRenderer {
public:
    SpriteView() { raycastTarget = false; }

    Ref<SceneObject> target;
    float unitsPerWorldUnit = 100;

    void OnEnable() override { TakeOutOfWorld(); }
    // Objects the target gained since (an outfit's attachments) leave the world before drawing.
    void OnLateUpdate() override { TakeOutOfWorld(); }

    // Draws the sprites, tinted by the view's own draw colour (its fades).
    void Draw(RenderSystem& render, Color tint) const;

    template <class T>
    static void Fields(FieldList<T>& f) {
        CanvasRenderer::Fields(f);
        f.Add("target", &SpriteView::target).Add("unitsPerWorldUnit", &SpriteView::unitsPerWorldUnit);
    }

private:
    void TakeOutOfWorld();
};

}  // namespace engine
