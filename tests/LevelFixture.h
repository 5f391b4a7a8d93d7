#pragma once
// A shipped level (or a template) played headless: every component of the game, the systems of the game
// executable (no window, no sound device) and an empty in-memory store.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "game/services/ads/AdConsent.h"
#include "game/core/GameController.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"

class LevelFixture : public ::testing::Test {
protected:
    // With a draw size the frames can be drawn (and saved) at that many pixels.
    explicit LevelFixture(glm::ivec2 drawSize = {0, 0}) : drawSize(drawSize) { Boot(); }
    // Starts over on a fresh engine (clocks at zero), seed and store, so the same input replays
    // the same run frame for frame.
    void Reboot() {
        GameEvents::UnregisterAllEvents();
        std::destroy_at(&engine);
        std::construct_at(&engine);
        Boot();
    }
    ~LevelFixture() override { GameEvents::UnregisterAllEvents(); }

    void Load(const std::string& scene) {
        engine.LoadScene(scene);
        engine.Frame(frame);
        engine.Frame(frame);
    }
    // Plays frames of real time until the condition holds; false when the time ran out.
    template <class Condition>
    bool RunUntil(Condition condition, double seconds) {
        for (double t = 0; t < seconds; t += frame) {
            if (condition()) return true;
            engine.Frame(frame);
        }
        return condition();
    }
    GameController& Level() { return *GameController::instance; }

private:
    void Boot() {
        engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        engine::Preferences::OpenInMemory();
        StoreAdConsent(AdConsent::nonPersonalised);  // the consent form would cover the level
        engine::Random::Seed(1);
        RegisterAllComponents();
        GameEvents::UnregisterAllEvents();
        Slowmotion::_instance = nullptr;
        auto render = drawSize.x > 0 ? std::make_unique<engine::RenderSystem>(drawSize.x, drawSize.y) : nullptr;
        systems = AddGameSystems(engine, std::move(render), engine::AudioOutput::none);
        engine.buildList = engine::SceneBuilder::ReadBuildList();
        engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    }
    glm::ivec2 drawSize;

protected:
    static constexpr double frame = 1.0 / 60;
    engine::Engine engine;
    GameSystems systems;
};
