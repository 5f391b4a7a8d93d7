#pragma once
// The shipped main menu played headless: every component and system of the game, an empty
// in-memory store, a manual clock, pointer taps on objects of the menu, and the scenes the menu
// asks for recorded before they are built.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/menu/MainMenuCanvas.h"

// Presses the back key in the frame's input phase, after the input system has polled.
struct BackKeyPress : engine::EngineSystem {
    engine::InputSystem* input = nullptr;
    bool pending = false;
    void BeginFrame() override {
        if (!pending) return;
        input->State().KeyDown(engine::Key::Escape);
        input->State().KeyUp(engine::Key::Escape);
        pending = false;
    }
};

class MenuFixture : public ::testing::Test {
protected:
    // With a draw size the frames can be drawn and saved at that many pixels.
    explicit MenuFixture(glm::ivec2 drawSize = {0, 0}) {
        engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        engine::Preferences::OpenInMemory();
        engine::Random::Seed(1);
        RegisterAllComponents();
        GameEvents::UnregisterAllEvents();
        Slowmotion::_instance = nullptr;
        engine::Canvas::SetScreenSize(drawSize.x > 0 ? glm::vec2(drawSize) : glm::vec2(1920, 1080));
        auto render = drawSize.x > 0 ? std::make_unique<engine::RenderSystem>(drawSize.x, drawSize.y) : nullptr;
        systems = AddGameSystems(engine, std::move(render), engine::AudioOutput::none);
        backKey = engine.AddSystem(std::make_unique<BackKeyPress>());
        backKey->input = systems.input;
        engine.buildList = engine::SceneBuilder::ReadBuildList();
        engine.SetSceneFactory([this](const std::string& name, int index) {
            requestedScenes.push_back(name);
            return engine::SceneBuilder::BuildScene(name, index);
        });
    }
    ~MenuFixture() override { GameEvents::UnregisterAllEvents(); }

    // The build list with the first `count` levels of a mode ("ParkourLevel_"), shipped or not:
    // the panels list what the build list names.
    void UseLevels(const std::string& prefix, int count) {
        std::erase_if(engine.buildList, [&](const std::string& s) { return s.starts_with(prefix); });
        for (int i = 0; i < count; ++i) engine.buildList.push_back(prefix + std::to_string(i));
    }
    void LoadMenu() {
        engine.LoadScene("main_menu");
        engine.Frame(frame);
        engine.Frame(frame);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame) engine.Frame(frame);
    }
    MainMenuCanvas& Menu() { return *engine::FindObjectOfType<MainMenuCanvas>(); }
    engine::SceneObject* Find(const std::string& path) { return Menu().sceneObject().FindChild(path); }
    bool Active(const std::string& path) { return Find(path) && Find(path)->ActiveInHierarchy(); }
    // A tap in the middle of the object, delivered at once.
    void Tap(engine::SceneObject* object) {
        ASSERT_TRUE(object);
        glm::vec2 at = object->GetComponent<engine::RectTransform>()->ScreenBounds().Center();
        auto* events = engine.GetSystem<engine::EventSystem>();
        events->Process({1, engine::PointerPhase::down, at});
        events->Process({1, engine::PointerPhase::up, at});
        events->Process({1, engine::PointerPhase::leave, at});
    }
    void Tap(const std::string& path) { Tap(Find(path)); }
    void PressBack() {
        backKey->pending = true;
        engine.Frame(frame);
    }

    static constexpr double frame = 1.0 / 60;
    engine::Engine engine;
    GameSystems systems;
    BackKeyPress* backKey = nullptr;
    std::vector<std::string> requestedScenes;
};
