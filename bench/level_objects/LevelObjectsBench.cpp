// A level of 30 TNT crates in a row and 5 swinging ropes, drawn into the off-screen target at
// 1280x720: the whole frame (simulation, game logic, particles, drawing) against the bare Box2D
// step of the same frames, before the blast, in the frame of the chain reaction (all 30 crates
// set each other off at once) and while the 30 explosions' particles fly.
//   build/release/bench/level_objects
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameEvents.h"
#include "game/level_objects/Rope.h"
#include "game/level_objects/Tnt.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double dt = 1.0 / 60;

// Processor time of this thread: on a shared machine the wall time of one frame also holds
// whatever ran on the core in between.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

struct Phase {
    double frameMs = 0, cpuMs = 0, bareMs = 0, rasterMs = 0, ownRasterMs = 0;
    double drawCalls = 0, quadsDrawn = 0;
    int frames = 0;
};

// SDL's own share of the drawing, our rasteriser's, and our batching, per frame.
void AddDrawStats(Phase& p, const engine::RenderSystem& render, const engine::RenderSystem::DrawStats& before) {
    const auto& after = render.Stats();
    p.rasterMs = (after.rasterSeconds - before.rasterSeconds) * 1000 / p.frames;
    p.ownRasterMs = (after.ownRasterSeconds - before.ownRasterSeconds) * 1000 / p.frames;
    p.drawCalls = double(after.drawCalls - before.drawCalls) / p.frames;
    p.quadsDrawn = double(after.quadsDrawn - before.quadsDrawn) / p.frames;
}

Phase Measure(engine::Engine& engine, engine::PhysicsWorld& physics, int frames) {
    const auto before = physics.Stats();
    auto* render = engine.GetSystem<engine::RenderSystem>();
    const auto drawBefore = render->Stats();
    double total = 0;
    double cpuStart = CpuMs();
    for (int i = 0; i < frames; ++i) {
        auto start = Clock::now();
        engine.Frame(dt);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    Phase p;
    p.frames = frames;
    p.frameMs = total / frames;
    p.cpuMs = (CpuMs() - cpuStart) / frames;
    p.bareMs = (physics.Stats().simulationSeconds - before.simulationSeconds) * 1000 / frames;
    AddDrawStats(p, *render, drawBefore);
    return p;
}

void Print(const std::string& name, const Phase& p) {
    std::printf("%s_frame_ms: %.4f\n", name.c_str(), p.frameMs);
    std::printf("%s_frame_cpu_ms: %.4f\n", name.c_str(), p.cpuMs);
    std::printf("%s_bare_step_ms: %.4f\n", name.c_str(), p.bareMs);
    if (p.drawCalls == 0 && p.quadsDrawn == 0) return;  // not drawn
    std::printf("%s_sdl_raster_ms: %.4f\n", name.c_str(), p.rasterMs);
    std::printf("%s_own_raster_ms: %.4f\n", name.c_str(), p.ownRasterMs);
    std::printf("%s_draw_calls: %.1f\n", name.c_str(), p.drawCalls);
    std::printf("%s_world_quads_drawn: %.1f\n", name.c_str(), p.quadsDrawn);
}

void Run(bool draw) {
    engine::Random::Seed(1);
    GameEvents::UnregisterAllEvents();
    engine::Engine engine;
    auto systems = AddGameSystems(engine, std::make_unique<engine::RenderSystem>(1280, 720), engine::AudioOutput::none);
    systems.render->SetDrawing(draw);
    const std::string prefix = draw ? "" : "undrawn_";
    engine::SceneObject* camera = engine.CreateObject("Main Camera");
    camera->transform.SetLocalPosition({18, 4, -10});
    camera->AddComponent<engine::Camera>()->orthographicSize = 12;
    engine::SceneObject* ground = engine::SceneBuilder::Instantiate({"Level/Ground"});
    ground->transform.SetLocalPosition({18, -2, 0});
    ground->transform.SetLocalScale({80, 4, 1});
    std::vector<Tnt*> crates;
    for (int i = 0; i < 30; ++i) {
        engine::SceneObject* crate = engine::SceneBuilder::Instantiate({"Level/Tnt"});
        crate->transform.SetPosition({i * 1.25f, 0.5f + (i % 3) * 1.0f, 0});
        crates.push_back(crate->GetComponent<Tnt>());
    }
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject* rope = engine::SceneBuilder::Instantiate({"Level/Rope"});
        rope->transform.SetPosition({4.0f + i * 7, 12, 0});
    }
    engine.Frame(dt);
    for (Rope* rope : engine.FindObjectsOfType<Rope>()) rope->ActivateRope();
    Measure(engine, *systems.physics, 60);  // ropes fall into their swing
    Print(prefix + "before_blast", Measure(engine, *systems.physics, 120));
    Phase chain;
    chain.frames = 1;
    {
        const auto drawBefore = systems.render->Stats();
        auto start = Clock::now();
        double cpuStart = CpuMs();
        const auto before = systems.physics->Stats();
        crates.front()->EmitExplosion();  // the whole chain runs inside this call
        engine.Frame(dt);
        chain.frameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        chain.cpuMs = CpuMs() - cpuStart;
        chain.bareMs = (systems.physics->Stats().simulationSeconds - before.simulationSeconds) * 1000;
        AddDrawStats(chain, *systems.render, drawBefore);
    }
    Print(prefix + "chain", chain);
    int particles = 0;
    for (auto* s : engine.FindObjectsOfType<engine::ParticleSystem>()) particles += s->ParticleCount();
    if (draw) std::printf("chain_particles: %d\n", particles);
    Print(prefix + "explosions", Measure(engine, *systems.physics, 40));
}

}  // namespace

int main() {
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    engine::Preferences::OpenInMemory();
    engine::Log::SetEchoToStderr(false);
    RegisterAllComponents();
    Run(true);
    Run(false);
    return 0;
}
