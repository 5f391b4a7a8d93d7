#pragma once
// Colour tweens of sprite renderers: from one colour to another over a duration of scaled
// game time, advanced after the late updates. Several tweens may run on one renderer; the
// one started last wins each frame. A tween of a destroyed renderer ends quietly.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace engine {

class SpriteRenderer;

enum class Ease { linear, outQuad };

// The eased progress at t in 0..1.
float Evaluate(Ease ease, float t);

class ColorTweens : public EngineSystem {
public:
    // Room for the tweens of a busy moment (every limb of a crowd of figures flashing) from the start.
    ColorTweens() { tweens.reserve(1024); }
    void LateAdvance(float dt) override;

    // The renderer shows `from` at once and `to` after `duration` seconds.
    static void Start(SpriteRenderer& renderer, Color from, Color to, float duration, Ease ease = Ease::outQuad);
    // Ends every tween of the renderer, each leaving its end colour when jumpToEnd is set and
    // the colour it has reached otherwise.
    static void StopAll(SpriteRenderer& renderer, bool jumpToEnd);
    static bool IsTweening(const SpriteRenderer& renderer);

private:
    struct Tween {
        Ref<SpriteRenderer> renderer;
        Color from, to;
        float duration;
        float elapsed;
        Ease ease;
    };
    static ColorTweens* Running();

    std::vector<Tween> tweens;
};

}  // namespace engine
