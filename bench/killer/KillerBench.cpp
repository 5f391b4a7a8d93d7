// A killer level with 20 enemies standing and the player thrown through them: the cost of a
// whole game frame (simulation, logic, particles; and, in a second identical run, drawing too)
// against the bare Box2D step of the same world, all per physics step.
#include <box2d/b2_world.h>

#include <chrono>
#include <cstdio>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/KillerGC.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/GameCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    bool launched = false;
    double frameMs = 0;
    double bareMs = 0;
};

// Plays KillerLevel_0 with 19 more enemies beside its own, throws the player into them and times
// the frames of the flight, then the bare physics step of the world as it stands.
Figures Run(bool draw) {
    engine::Preferences::OpenInMemory();
    engine::Random::Seed(1);
    GameEvents::UnregisterAllEvents();
    Slowmotion::_instance = nullptr;
    engine::Engine engine;
    std::unique_ptr<engine::RenderSystem> render;
    if (draw) render = std::make_unique<engine::RenderSystem>(1280, 720);
    engine::PhysicsWorld* physics = AddGameSystems(engine, std::move(render), engine::AudioOutput::none).physics;
    engine.buildList = engine::SceneBuilder::ReadBuildList();
    engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    engine.LoadScene("KillerLevel_0");
    const double step = 0.02;  // one physics step per frame, so the costs compare directly
    engine.Frame(step);
    for (int i = 0; i < 19; ++i) engine::SceneBuilder::Instantiate({"Enemy/Enemy"}, nullptr, glm::vec3(17.5f + 0.8f * i, 0, 0));
    for (int i = 0; i < 90; ++i) engine.Frame(step);
    GameCanvas::instance->GetStartButtonPress(0.6f);
    for (int i = 0; i < 3000 && StickmanLaunchPad::instance->state != LaunchPadState::launched; ++i) engine.Frame(step);
    Figures figures;
    figures.launched = StickmanLaunchPad::instance->state == LaunchPadState::launched;
    if (!figures.launched) return figures;
    engine::Time::SetTimeScale(1);
    const int frames = 120;  // the flight and the impacts among the enemies
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) engine.Frame(step);
    figures.frameMs = Milliseconds(Clock::now() - start) / frames;
    b2World& world = physics->World();
    start = Clock::now();
    for (int i = 0; i < frames; ++i)
        world.Step(static_cast<float>(step), physics->velocityIterations, physics->positionIterations);
    figures.bareMs = Milliseconds(Clock::now() - start) / frames;
    return figures;
}

}  // namespace

int main() {
    engine::Log::SetEchoToStderr(false);
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    RegisterAllComponents();
    Figures logic = Run(false);
    Figures whole = Run(true);
    if (!logic.launched || !whole.launched) {
        std::printf("killer_launched: 0\n");
        return 1;
    }
    std::printf("killer_launched: 1\n");
    std::printf("killer_enemies: 20\n");
    std::printf("killer_sim_logic_frame_ms: %.4f\n", logic.frameMs);
    std::printf("killer_whole_frame_ms: %.4f\n", whole.frameMs);
    std::printf("killer_bare_physics_step_ms: %.4f\n", logic.bareMs);
    std::printf("killer_sim_logic_to_bare_step_ratio: %.2f\n", logic.frameMs / logic.bareMs);
    std::printf("killer_whole_frame_to_bare_step_ratio: %.2f\n", whole.frameMs / whole.bareMs);
    return 0;
}
