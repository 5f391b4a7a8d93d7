// The first parkour level in flight: the cost of a whole game frame (every system but
// drawing) against the bare Box2D step of the same world, both per physics step.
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
#include "game/core/GameController.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/GameCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
    engine::Log::SetEchoToStderr(false);
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    engine::Preferences::OpenInMemory();
    engine::Random::Seed(1);
    RegisterAllComponents();
    engine::Engine engine;
    engine::PhysicsWorld* physics = AddGameSystems(engine, nullptr, engine::AudioOutput::none).physics;
    engine.buildList = engine::SceneBuilder::ReadBuildList();
    engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    engine.LoadScene("ParkourLevel_0");
    const double step = 0.02;  // one physics step per frame, so the two costs compare directly
    for (int i = 0; i < 90; ++i) engine.Frame(step);
    GameCanvas::instance->GetStartButtonPress(1);
    for (int i = 0; i < 3000 && StickmanLaunchPad::instance->state != LaunchPadState::launched; ++i) engine.Frame(step);
    if (StickmanLaunchPad::instance->state != LaunchPadState::launched) {
        std::printf("level_launched: 0\n");
        return 1;
    }
    engine::Time::SetTimeScale(1);
    const int frames = 60;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) engine.Frame(step);
    double frameMs = Milliseconds(Clock::now() - start) / frames;

    b2World& world = physics->World();
    start = Clock::now();
    for (int i = 0; i < frames; ++i)
        world.Step(static_cast<float>(step), physics->velocityIterations, physics->positionIterations);
    double bareMs = Milliseconds(Clock::now() - start) / frames;

    std::printf("level_launched: 1\n");
    std::printf("level_frame_ms: %.4f\n", frameMs);
    std::printf("level_bare_physics_step_ms: %.4f\n", bareMs);
    std::printf("level_frame_to_bare_step_ratio: %.2f\n", frameMs / bareMs);
    return 0;
}
