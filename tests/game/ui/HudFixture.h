#pragma once
// A level scene with its HUD, an event system for pointers and a manual clock.
#include <memory>

#include "GameUIFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/GameEvents.h"
#include "game/ui/GameCanvas.h"

class HudFixture : public GameUIFixture {
protected:
    // With a draw size the frames are drawn, HUD included, at that many pixels.
    explicit HudFixture(glm::ivec2 drawSize = {0, 0}) {
        GameEvents::UnregisterAllEvents();
        if (drawSize.x > 0) {
            render = engine.AddSystem(std::make_unique<engine::RenderSystem>(drawSize.x, drawSize.y));
        }
        events = engine.AddSystem(std::make_unique<engine::EventSystem>(render));
    }
    ~HudFixture() override { GameEvents::UnregisterAllEvents(); }

    void Load(const std::string& scene = "ParkourLevel_0") {
        engine.LoadScene(scene);
        engine.Frame(frame);
        engine.Frame(frame);  // the scene's first frame: OnStart
        Run(1);               // the loading screen covers the HUD for 0.5 s and fades out over 0.3 s
    }
    GameCanvas& Hud() { return *GameCanvas::instance; }
    GameController& Controller() { return *GameController::instance; }
    // An object of the HUD by its path under the HUD's root.
    engine::SceneObject* Find(const std::string& path) { return Hud().sceneObject().FindChild(path); }
    glm::vec2 CenterOf(const std::string& path) {
        return Find(path)->GetComponent<engine::RectTransform>()->ScreenBounds().Center();
    }
    // Pointer changes, delivered in the next frame's input phase.
    void Down(const std::string& path, int finger = 1) { events->Feed({finger, engine::PointerPhase::down, CenterOf(path)}); }
    void Up(const std::string& path, int finger = 1) {
        glm::vec2 at = CenterOf(path);
        events->Feed({finger, engine::PointerPhase::up, at});
        events->Feed({finger, engine::PointerPhase::leave, at});
    }
    void TapNow(const std::string& path) { Tap(CenterOf(path)); }
    // A drag of finger 1: down at spot(), then moves() times on to the next spot(), each held
    // for hold() + 1 frames, and up where it last was (the callables are asked in that order).
    template <class Spot, class Moves, class Hold>
    void DragThrough(Spot spot, Moves moves, Hold hold) {
        glm::vec2 at = spot();
        events->Feed({1, engine::PointerPhase::down, at});
        engine.Frame(frame);
        for (int m = moves(); m > 0; --m) {
            at = spot();
            events->Feed({1, engine::PointerPhase::move, at});
            for (int f = hold(); f >= 0; --f) engine.Frame(frame);
        }
        events->Feed({1, engine::PointerPhase::up, at});
        events->Feed({1, engine::PointerPhase::leave, at});
    }
    bool Active(const std::string& path) { return Find(path)->ActiveInHierarchy(); }

    engine::RenderSystem* render = nullptr;
    engine::EventSystem* events = nullptr;
};
