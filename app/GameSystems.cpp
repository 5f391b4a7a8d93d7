/*
 * Hands the engine its systems one by one and returns plain pointers to the three that callers
 * need later. The engine receives the systems themselves, so the pointers own nothing. The order
 * of the calls matters, both for the frame and because two later systems are given the renderer's
 * pointer.
 */
#include "app/GameSystems.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/fx/ColorTweens.h"
#include "engine/fx/ParticleSystems.h"
#include "engine/ui/EventSystem.h"

GameSystems AddGameSystems(engine::Engine& engine, std::unique_ptr<engine::RenderSystem> render,
                           engine::AudioOutput audio) {
    GameSystems systems;
    systems.input = engine.AddSystem(std::make_unique<engine::InputSystem>());
    systems.physics = engine.AddSystem(std::make_unique<engine::PhysicsWorld>());
    engine.AddSystem(std::make_unique<engine::AnimatorSystem>());
    // The move empties render, so the systems below get systems.render instead; it stays null when
    // no renderer was passed.
    if (render) systems.render = engine.AddSystem(std::move(render));
    engine.AddSystem(std::make_unique<engine::EventSystem>(systems.render));
    engine.AddSystem(std::make_unique<engine::AudioSystem>(audio));
    engine.AddSystem(std::make_unique<engine::ColorTweens>());
    engine.AddSystem(std::make_unique<engine::ParticleSystems>(systems.render));
    return systems;
}
