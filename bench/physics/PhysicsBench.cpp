// The cost of our physics step (springs, transform sync, contact collection and delivery,
// render poses) against the bare Box2D step of the same world, for 20 and 100 stick figures
// resting on the ground and tumbling across it; and a 30 s stress run of 20 thrown figures.
// The figures are the tests' stick figure (bodies, colliders and hinges only, no game
// components): the engine's physics alone. bench/scale runs the shipped player template with
// all its components, animation and grab scan.
//   build/release/bench/physics
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/TestFigure.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float dt = 0.02f;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Costs {
    double ours = 0, bare = 0;  // ms per step
};

Costs Measure(int figureCount, bool tumbling) {
    engine::Engine engine;
    auto* physics = engine.AddSystem(std::make_unique<engine::PhysicsWorld>());
    engine::Random::Seed(1);
    engine::SceneObject* ground = engine.CreateObject("ground");
    ground->layer = engine::Layers::NameToLayer("Ground");
    ground->transform.SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {4000, 1};
    std::vector<test_figure::Figure> figures;
    for (int i = 0; i < figureCount; ++i)
        figures.push_back(test_figure::Build(engine, {i * 3.0f, tumbling ? 1.0f : 0.0f},
                                             engine::Layers::NameToLayer("PlayerLimb")));
    for (int i = 0; i < 100; ++i) engine.Frame(dt);  // settle: the figures lie on the ground
    auto throwAll = [&] {
        for (auto& f : figures) {
            glm::vec3 v(engine::Random::Range(-8.0f, 8.0f), engine::Random::Range(2.0f, 8.0f), 0);
            for (auto* rb : f.Bodies()) rb->SetVelocity(v);
        }
    };
    auto pose = [&](int step) {
        // The actor writes every spring's target every frame; a new pose every half second.
        float bend = (step / 25) % 2 ? 40.0f : -40.0f;
        for (auto& f : figures)
            for (auto* j : f.joints)
                if (j) j->spring.targetPosition = std::clamp(bend, j->limits.min, j->limits.max);
    };
    Costs total;
    const int steps = 500;
    for (int step = 0; step < steps; ++step) {
        if (tumbling && step % 100 == 0) throwAll();
        pose(step);
        auto start = Clock::now();
        physics->PrepareStep(dt);
        auto bareStart = Clock::now();
        physics->StepSimulation(dt);
        auto bareEnd = Clock::now();
        physics->FinishStep(dt);
        physics->LateAdvance(dt);
        auto end = Clock::now();
        total.ours += Milliseconds(end - start);
        total.bare += Milliseconds(bareEnd - bareStart);
    }
    total.ours /= steps;
    total.bare /= steps;
    return total;
}

// 20 figures thrown into each other and the ground for 30 s of game time: every body must
// stay finite and inside bounds, and nothing may keep moving fast after the throw.
void Stress() {
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::PhysicsWorld>());
    engine::Random::Seed(7);
    engine::SceneObject* ground = engine.CreateObject("ground");
    ground->transform.SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {200, 1};
    int layer = engine::Layers::NameToLayer("EnemyLimb");
    std::vector<test_figure::Figure> figures;
    for (int i = 0; i < 20; ++i)
        figures.push_back(test_figure::Build(
            engine, {engine::Random::Range(-10.0f, 10.0f), engine::Random::Range(1.0f, 12.0f)}, layer));
    engine.Frame(dt);
    for (auto& f : figures) {
        glm::vec3 v(engine::Random::Range(-30.0f, 30.0f), engine::Random::Range(-30.0f, 10.0f), 0);
        for (auto* rb : f.Bodies()) rb->SetVelocity(v);
    }
    bool sane = true;
    float fastestAfter3s = 0;
    for (int step = 0; step < 1500; ++step) {
        engine.Frame(dt);
        for (auto& f : figures)
            for (auto* rb : f.Bodies()) {
                glm::vec3 p = rb->position(), v = rb->velocity();
                bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(v.x) && std::isfinite(v.y);
                sane = sane && finite && std::abs(p.x) < 1000 && p.y > -0.5f && p.y < 100;
                if (step > 150) fastestAfter3s = std::max(fastestAfter3s, glm::length(v));
            }
    }
    std::printf("stress_20_figures_30s_sane: %d\n", sane ? 1 : 0);
    std::printf("stress_20_figures_fastest_after_3s_m_per_s: %.3f\n", fastestAfter3s);
}

}  // namespace

int main() {
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_CONTENT_DIR);
    engine::Log::SetEchoToStderr(false);
    std::printf("physics_figures_with_game_components: 0\n");  // the test figure; see bench/scale
    for (int count : {20, 100})
        for (bool tumbling : {false, true}) {
            Costs c = Measure(count, tumbling);
            std::string name = std::to_string(count) + "_figures_" + (tumbling ? "tumbling" : "resting");
            std::printf("%s_step_ms: %.3f\n", name.c_str(), c.ours);
            std::printf("%s_box2d_step_ms: %.3f\n", name.c_str(), c.bare);
            std::printf("%s_ratio: %.3f\n", name.c_str(), c.ours / c.bare);
        }
    Stress();
    return 0;
}
