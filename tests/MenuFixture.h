#pragma once
// The shipped main menu played headless: a level fixture with the back key, pointer taps on
// objects of the menu, a build list of any length, and the scenes the menu asks for recorded
// before they are built.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/MainMenuCanvas.h"
#include "game/services/ads/AdConsent.h"
#include "tests/LevelFixture.h"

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

class MenuFixture : public LevelFixture {
protected:
    explicit MenuFixture(glm::ivec2 drawSize = {0, 0}) : LevelFixture(drawSize) {
        SkipAdverts();
        engine::Canvas::SetScreenSize(drawSize.x > 0 ? glm::vec2(drawSize) : glm::vec2(1920, 1080));
        backKey = engine.AddSystem(std::make_unique<BackKeyPress>());
        backKey->input = systems.input;
        engine.SetSceneFactory([this](const std::string& name, int index) {
            requestedScenes.push_back(name);
            return engine::SceneBuilder::BuildScene(name, index);
        });
    }

    // The build list with the first `count` levels of a mode ("ParkourLevel_"), shipped or not:
    // the panels list what the build list names.
    void UseLevels(const std::string& prefix, int count) {
        std::erase_if(engine.buildList, [&](const std::string& s) { return s.starts_with(prefix); });
        for (int i = 0; i < count; ++i) engine.buildList.push_back(prefix + std::to_string(i));
    }
    // Adverts are not what these tests look at: the consent form and interstitials would cover
    // the menu and the level.
    static void SkipAdverts() {
        StoreAdConsent(AdConsent::nonPersonalised);
        engine::Preferences::SetInt("NoAds", 1);
    }
    void LoadMenu() { Load("main_menu"); }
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

    BackKeyPress* backKey = nullptr;
    std::vector<std::string> requestedScenes;
};
