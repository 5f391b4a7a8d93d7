// N figures of the shipped player template, then of the enemy template, with all their game
// components, animation and grab scan running: standing on the ground, then thrown into each
// other and the ground. For
// each N, the cost of a frame against the bare Box2D step of the same world over the same
// steps (timed inside those frames), their ratio, and the heap allocations per frame.
// A few figures make a frame of a few hundredths of a millisecond, which one preemption
// swings: small N are run several times over (fresh worlds) and the medians printed.
// The players' limbs are on the layer "Default" so that the figures collide with each other
// (their own limbs do not: each ragdoll is a collision group).
//   build/release/bench/scale [N [LAYER [Player/Player|Enemy/Enemy]]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "bench/common/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera_sound/SoundManager.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySARActor.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double dt = 0.02;  // one physics step per frame
constexpr int measuredFrames = 300;

struct Phase {
    double frameMs = 0, bareMs = 0, allocationsPerFrame = 0;
    long steps = 0;
};

void SetLayer(engine::SceneObject& object, int layer) {
    object.layer = layer;
    for (auto& child : object.Children()) SetLayer(*child, layer);
}

Phase Measure(engine::Engine& engine, engine::PhysicsWorld& physics) {
    const auto before = physics.Stats();
    uint64_t allocations = bench::AllocationCount();
    bench::TraceAllocations(true);
    double total = 0;
    for (int i = 0; i < measuredFrames; ++i) {
        auto start = Clock::now();
        engine.Frame(dt);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    bench::TraceAllocations(false);
    Phase p;
    p.allocationsPerFrame = static_cast<double>(bench::AllocationCount() - allocations) / measuredFrames;
    p.frameMs = total / measuredFrames;
    p.bareMs = (physics.Stats().simulationSeconds - before.simulationSeconds) * 1000 / measuredFrames;
    p.steps = physics.Stats().steps - before.steps;
    return p;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The medians over the runs of one phase (the ratio's is the median of the runs' ratios);
// allocations are the first run's, as a single run counts them (once-per-process loads among
// them).
void Print(const std::string& name, const std::vector<Phase>& runs) {
    std::vector<double> frame, bare, ratio;
    for (const Phase& p : runs) {
        frame.push_back(p.frameMs);
        bare.push_back(p.bareMs);
        ratio.push_back(p.frameMs / p.bareMs);
        if (p.steps != measuredFrames) std::printf("%s_physics_steps_per_frame_wrong: %ld\n", name.c_str(), p.steps);
    }
    std::printf("%s_frame_ms: %.4f\n", name.c_str(), Median(frame));
    std::printf("%s_bare_step_ms: %.4f\n", name.c_str(), Median(bare));
    std::printf("%s_ratio: %.3f\n", name.c_str(), Median(ratio));
    std::printf("%s_allocations_per_frame: %.2f\n", name.c_str(), runs.front().allocationsPerFrame);
}

// The rigid bodies of a figure's limbs, to throw it.
std::vector<engine::Rigidbody*> LimbBodies(const auto& limbs) {
    std::vector<engine::Rigidbody*> bodies;
    for (auto& limb : limbs)
        if (limb && limb->rb()) bodies.push_back(limb->rb());
    return bodies;
}

// figureTemplate "Player/Player": the player's limbs go on layerName. "Enemy/Enemy": the enemies
// keep their own layer (whose limbs ignore each other's, as in the killer levels).
struct RunResult {
    Phase standing, tumbling;
    size_t bodies = 0;
};

RunResult Run(int figureCount, const std::string& layerName, const std::string& figureTemplate) {
    engine::Random::Seed(1);
    GameEvents::UnregisterAllEvents();
    Slowmotion::_instance = nullptr;
    engine::Engine engine;
    engine::PhysicsWorld* physics = AddGameSystems(engine, nullptr, engine::AudioOutput::none).physics;
    SoundManager::instance();  // started with the game, as the game does: its sound players with it
    engine::SceneObject* ground = engine.CreateObject("ground");
    ground->layer = engine::Layers::NameToLayer("Ground");
    ground->transform.SetLocalPosition({0, -1, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {4000, 2};
    const bool enemies = figureTemplate == "Enemy/Enemy";
    int limbLayer = engine::Layers::NameToLayer(layerName);
    std::vector<PlayerController*> players;
    std::vector<std::vector<engine::Rigidbody*>> figures;
    for (int i = 0; i < figureCount; ++i) {
        engine::SceneObject* root = engine::SceneBuilder::Instantiate({figureTemplate});
        root->transform.SetLocalPosition({i * 1.5f, 0, 0});
        if (enemies) {
            figures.push_back(LimbBodies(root->GetComponent<EnemyController>()->stickmanActor->limbs));
            continue;
        }
        auto* player = root->GetComponent<PlayerController>();
        SetLayer(player->stickmanPhysics->sceneObject(), limbLayer);
        players.push_back(player);
        figures.push_back(LimbBodies(player->stickmanPhysics->limbs));
    }
    engine.Frame(dt);
    for (PlayerController* p : players) {
        p->CopyPhysicsToDummy();
        p->stickmanPhysics->doSimulation = true;
    }
    for (int i = 0; i < 150; ++i) engine.Frame(dt);  // the figures find their feet
    RunResult result;
    result.standing = Measure(engine, *physics);
    for (const auto& bodies : figures) {
        glm::vec3 v(engine::Random::Range(-6.0f, 6.0f), engine::Random::Range(4.0f, 10.0f), 0);
        for (engine::Rigidbody* body : bodies) body->SetVelocity(v);
    }
    result.tumbling = Measure(engine, *physics);
    result.bodies = physics->BodyCount();
    GameEvents::UnregisterAllEvents();
    return result;
}

// Runs of N figures until about 20 figures were measured: 20 runs of one, 2 of ten, 1 of more.
void RunAndPrint(int figureCount, const std::string& layerName, const std::string& figureTemplate) {
    int runs = std::max(1, 20 / figureCount);
    std::vector<Phase> standing, tumbling;
    size_t bodies = 0;
    for (int i = 0; i < runs; ++i) {
        RunResult r = Run(figureCount, layerName, figureTemplate);
        standing.push_back(r.standing);
        tumbling.push_back(r.tumbling);
        bodies = r.bodies;
    }
    bool enemies = figureTemplate == "Enemy/Enemy";
    std::string name = std::string(enemies ? "scale_enemy_" : "scale_") + std::to_string(figureCount);
    Print(name + "_standing", standing);
    Print(name + "_tumbling", tumbling);
    std::printf("%s_bodies: %zu\n", name.c_str(), bodies);
    std::printf("%s_runs: %d\n", name.c_str(), runs);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    engine::Preferences::OpenInMemory();
    RegisterAllComponents();
    std::vector<int> counts = {1, 10, 20, 50, 100};
    if (argc > 1) counts = {std::atoi(argv[1])};
    std::string layer = argc > 2 ? argv[2] : "Default";
    std::vector<std::string> templates = {"Player/Player", "Enemy/Enemy"};
    if (argc > 3) templates = {argv[3]};
    for (const std::string& figure : templates)
        for (int n : counts) RunAndPrint(n, layer, figure);
    return 0;
}
