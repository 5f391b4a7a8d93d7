#pragma once
// The engine systems the game runs on, added in their frame order. The executable passes its
// renderer; tests and benches pass none and play the same frames undrawn.
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/InputSystem.h"
#include "engine/render/RenderSystem.h"

struct GameSystems {
    engine::InputSystem* input = nullptr;
    engine::PhysicsWorld* physics = nullptr;
    engine::RenderSystem* render = nullptr;  // null without drawing
};

GameSystems AddGameSystems(engine::Engine& engine, std::unique_ptr<engine::RenderSystem> render,
                           engine::AudioOutput audio);
