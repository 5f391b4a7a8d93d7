#pragma once
// An engine with every component of the game, the shipped content and an empty in-memory store.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "game/services/ads/AdConsent.h"
#include "game/core/GameEvents.h"

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        engine::Preferences::OpenInMemory();
        StoreAdConsent(AdConsent::nonPersonalised);  // the consent form would cover the level
        RegisterAllComponents();
        GameEvents::UnregisterAllEvents();
        engine.buildList = engine::SceneBuilder::ReadBuildList();
        engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    }
    ~GameFixture() override { GameEvents::UnregisterAllEvents(); }

    void Load(const std::string& scene) {
        engine.LoadScene(scene);
        engine.Frame(frame);
        engine.Frame(frame);  // first frame of the scene: OnStart
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame) engine.Frame(frame);
    }

    static constexpr double frame = 1.0 / 60;
    engine::Engine engine;
};
