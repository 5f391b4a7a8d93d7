#pragma once
// An engine with the interface and sound components, the shipped content, an empty in-memory
// store and an event system on a 1920x1080 screen.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "game/services/ads/AdConsent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

class GameUIFixture : public ::testing::Test {
protected:
    GameUIFixture() {
        engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        engine::Preferences::OpenInMemory();
        StoreAdConsent(AdConsent::nonPersonalised);  // the consent form would cover the level
        engine::Random::Seed(3);
        RegisterAllComponents();
        engine::Canvas::SetScreenSize({1920, 1080});
        engine.buildList = engine::SceneBuilder::ReadBuildList();
        engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame) engine.Frame(frame);
    }
    void Tap(glm::vec2 screen) {
        auto* events = engine.GetSystem<engine::EventSystem>();
        events->Process({1, engine::PointerPhase::down, screen});
        events->Process({1, engine::PointerPhase::up, screen});
        events->Process({1, engine::PointerPhase::leave, screen});
    }

    static constexpr double frame = 1.0 / 60;
    engine::Engine engine;
};
