/*
 * Sets up an engine with seeded random numbers and fresh static state for each test, then loads
 * scenes and steps them at a fixed 60 frames per second. Tests call Load() first, then alternate
 * game operations with RunUntil(), and read the result through Level().
 */
#pragma once
// A shipped level played headless: every component of the game, the systems of the game
// executable (no window, no sound device) and an empty in-memory store.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/fx/ColorTweens.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameController.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() {
        engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        engine::Preferences::OpenInMemory();
        engine::Random::Seed(1);
        RegisterAllComponents();
        GameEvents::UnregisterAllEvents();
        // A static pointer outlives the test that set it, so it is cleared before a new engine
        // starts.
        Slowmotion::_instance = nullptr;
        engine.AddSystem(std::make_unique<engine::InputSystem>());
        engine.AddSystem(std::make_unique<engine::PhysicsWorld>());
        engine.AddSystem(std::make_unique<engine::AnimatorSystem>());
        engine.AddSystem(std::make_unique<engine::EventSystem>());
        engine.AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioOutput::none));
        engine.AddSystem(std::make_unique<engine::ColorTweens>());
        engine.buildList = engine::SceneBuilder::ReadBuildList();
        engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    }
    // The body runs before the engine member is destroyed, so the handlers are dropped while its
    // objects still exist.
    ~LevelFixture() override { GameEvents::UnregisterAllEvents(); }

    void Load(const std::string& scene) {
        engine.LoadScene(scene);
        engine.Frame(frame);
        engine.Frame(frame);
    }
    // Plays frames of real time until the condition holds; false when the time ran out.
    template <class Condition>
    bool RunUntil(Condition condition, double seconds) {
        // The condition is asked before each frame and once more after the last, so one met by the
        // final frame still counts. A condition that stays false makes this a plain wait.
        for (double t = 0; t < seconds; t += frame) {
            if (condition()) return true;
            engine.Frame(frame);
        }
        return condition();
    }
    // Needs a loaded scene with a live GameController, as the pointer is dereferenced unchecked.
    GameController& Level() { return *GameController::instance; }

    static constexpr double frame = 1.0 / 60;
    engine::Engine engine;
};
