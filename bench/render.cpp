// The cost of a headless frame of sprites of the generated set at 1280x720, rotated, scaled,
// tinted and in ten sorting orders: 2,000 all on screen, then 6,000 over three screens' width
// (two thirds left out off screen). Each frame's time is split into SDL's share (clearing,
// rasterising the batches, flushing) and ours (collecting, sorting, culling, batching), and
// ours is given as sprites per millisecond.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Takes its own copy, so the caller's samples keep their frame order. The vector must not be
// empty. For an even count it returns the upper of the two middle values: 300 samples give index
// 150, the 151st smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Run(const char* name, int spriteCount, float halfWidth) {
    constexpr int kWarmUp = 20;
    constexpr int kFrames = 300;
    // A fixed seed gives the same scene in every process. One more random draw inside the sprite
    // loop would shift all later values, and results would no longer compare with earlier ones.
    engine::Random::Seed(7);
    engine::Engine engine;
    auto* render = engine.AddSystem(std::make_unique<engine::RenderSystem>(1280, 720));
    engine::SceneObject* cameraObject = engine.CreateObject("Camera");
    cameraObject->transform.SetLocalPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (const char* path : {"Sprites/circle_white", "Sprites/capsule_white", "Sprites/rounded_box_white", "Sprites/soft_circle"})
        sprites.push_back(engine::AssetLoader<engine::Sprite>::Load(path));
    for (int i = 0; i < spriteCount; ++i) {
        engine::SceneObject* object = engine.CreateObject("sprite");
        object->transform.SetLocalPosition({engine::Random::Range(-halfWidth, halfWidth), engine::Random::Range(-5.0f, 5.0f), 0});
        object->transform.SetLocalAngle(engine::Random::Range(0.0f, 360.0f));
        object->transform.SetLocalScale(glm::vec3(engine::Random::Range(0.2f, 0.8f)));
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        renderer->sprite = sprites[i % sprites.size()];
        renderer->color = {engine::Random::Range(0.0f, 1.0f), engine::Random::Range(0.0f, 1.0f), 1, 0.9f};
        renderer->sortingOrder = engine::Random::Range(0, 10);
    }

    // Runs before the counters are read, so first-frame costs stay out of both the medians and the
    // per-frame averages.
    for (int i = 0; i < kWarmUp; ++i) engine.Frame(1.0 / 60);
    std::vector<double> frames, ours, raster;
    // Has to be a copy: the differences printed at the end need the counters as they stood before
    // the measured frames.
    auto before = render->Stats();
    for (int i = 0; i < kFrames; ++i) {
        double rasterBefore = render->Stats().rasterSeconds;
        auto start = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60);
        // Inside the timed span, so that batches still pending are charged to this frame and not
        // to the next one.
        render->Flush();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        double sdlMs = (render->Stats().rasterSeconds - rasterBefore) * 1000;
        frames.push_back(ms);
        raster.push_back(sdlMs);
        // A remainder: whatever the frame does outside the rasteriser's timer counts as ours.
        ours.push_back(ms - sdlMs);
    }
    const auto& after = render->Stats();
    std::string n = std::string("render_") + name;
    std::printf("%s_sprites: %d\n", n.c_str(), spriteCount);
    std::printf("%s_frame_ms_median: %.3f\n", n.c_str(), Median(frames));
    std::printf("%s_sdl_raster_ms_median: %.3f\n", n.c_str(), Median(raster));
    std::printf("%s_our_drawing_ms_median: %.3f\n", n.c_str(), Median(ours));
    // Divides by all sprites, culled ones included: 6,000 sprites in 2 ms would print 3000.
    std::printf("%s_our_sprites_per_ms: %.0f\n", n.c_str(), spriteCount / Median(ours));
    // The counters run on across frames, so these three are means over the 300 frames, not
    // medians.
    std::printf("%s_drawn_per_frame: %.0f\n", n.c_str(), double(after.quadsDrawn - before.quadsDrawn) / kFrames);
    std::printf("%s_culled_per_frame: %.0f\n", n.c_str(), double(after.quadsCulled - before.quadsCulled) / kFrames);
    std::printf("%s_draw_calls_per_frame: %.1f\n", n.c_str(), double(after.drawCalls - before.drawCalls) / kFrames);
}

}  // namespace

int main() {
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    Run("on_screen", 2000, 9);
    // Three times the sprites over three times the width keeps the density of the first run, so
    // the extra cost is mostly that of sprites left out.
    Run("three_screens", 6000, 27);
    return 0;
}
