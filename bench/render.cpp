// The cost of a headless frame that draws 2,000 sprites of the generated set at 1280x720,
// rotated, scaled, tinted and in ten sorting orders.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

int main() {
    constexpr int kSprites = 2000;
    constexpr int kWarmUp = 20;
    constexpr int kFrames = 300;
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    engine::Random::Seed(7);

    engine::Engine engine;
    auto* render = engine.AddSystem(std::make_unique<engine::RenderSystem>(1280, 720));
    engine::SceneObject* cameraObject = engine.CreateObject("Camera");
    cameraObject->transform.localPosition = {0, 0, -10};
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (const char* path : {"Sprites/circle_white", "Sprites/capsule_white", "Sprites/rounded_box_white", "Sprites/soft_circle"})
        sprites.push_back(engine::AssetLoader<engine::Sprite>::Load(path));
    for (int i = 0; i < kSprites; ++i) {
        engine::SceneObject* object = engine.CreateObject("sprite");
        object->transform.localPosition = {engine::Random::Range(-9.0f, 9.0f), engine::Random::Range(-5.0f, 5.0f), 0};
        object->transform.SetLocalAngle(engine::Random::Range(0.0f, 360.0f));
        object->transform.localScale = glm::vec3(engine::Random::Range(0.2f, 0.8f));
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        renderer->sprite = sprites[i % sprites.size()];
        renderer->color = {engine::Random::Range(0.0f, 1.0f), engine::Random::Range(0.0f, 1.0f), 1, 0.9f};
        renderer->sortingOrder = engine::Random::Range(0, 10);
    }

    for (int i = 0; i < kWarmUp; ++i) engine.Frame(1.0 / 60);
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        auto start = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60);
        render->Flush();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double mean = 0;
    for (double t : times) mean += t / kFrames;
    std::printf("render_sprites: %d\n", kSprites);
    std::printf("render_frame_ms_mean: %.3f\n", mean);
    std::printf("render_frame_ms_median: %.3f\n", times[kFrames / 2]);
    std::printf("render_frame_ms_p95: %.3f\n", times[kFrames * 95 / 100]);
    return 0;
}
