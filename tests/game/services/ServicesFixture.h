#pragma once
// The shipped scenes with every component of the game on a manual clock, a preferences store
// in a temporary folder (so a restart reads what the last run saved), a fresh advert wrapper
// and an analytics service of the test's own.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/services/VelkorPlugin.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/services/ads/MediationAdsManager.h"
#include "game/services/analytics/NAnalytics.h"
#include "tests/TempFolder.h"

class ServicesFixture : public ::testing::Test {
protected:
    // With a draw size the frames are drawn at that many pixels.
    explicit ServicesFixture(glm::ivec2 drawSize = {0, 0}) : drawSize(drawSize) {
        engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        RegisterAllComponents();
        engine::Canvas::SetScreenSize({1920, 1080});
        StartRun();
    }
    ~ServicesFixture() override {
        engine.reset();
        GameEvents::UnregisterAllEvents();
        NAnalytics::InstallSdk(nullptr);
        engine::Preferences::OpenInMemory();
    }

    // A new run of the game on the same data folder: what the last one saved is read back.
    void StartRun() {
        engine.reset();
        GameEvents::UnregisterAllEvents();
        Slowmotion::_instance = nullptr;
        engine::Preferences::Open(folder.Path());
        engine::Random::Seed(5);
        LocalAnalytics::Config config;
        config.queueFile = folder.Path() / "analytics_queue.jsonl";
        NAnalytics::InstallSdk(std::make_unique<LocalAnalytics>(config));
        engine = std::make_unique<engine::Engine>();
        std::unique_ptr<engine::RenderSystem> render;
        if (drawSize.x > 0) render = std::make_unique<engine::RenderSystem>(drawSize.x, drawSize.y);
        AddGameSystems(*engine, std::move(render), engine::AudioOutput::none);
        engine->buildList = engine::SceneBuilder::ReadBuildList();
        engine->SetSceneFactory(engine::SceneBuilder::BuildScene);
    }
    void Load(const std::string& scene) {
        engine->LoadScene(scene);
        engine->Frame(frame);
        engine->Frame(frame);  // the scene's first frame: OnStart
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame) engine->Frame(frame);
    }
    // The game's network and wrapper, as the bootstrap made them.
    LocalAdNetwork& Network() { return *LocalAdNetwork::Get(); }
    MediationAdsManager& Wrapper() { return *MediationAdsManager::inst(); }
    void AnswerConsent(bool yes) {
        engine::SendMessage(Network().sceneObject(), yes ? "AnswerConsentYes" : "AnswerConsentNo");
    }

    static constexpr double frame = 1.0 / 60;
    glm::ivec2 drawSize;
    engine::test::TempFolder folder;
    std::unique_ptr<engine::Engine> engine;
};
