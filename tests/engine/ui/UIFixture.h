#pragma once
// An engine with an event system and a screen-space canvas of a given output size.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class UIFixture : public ::testing::Test {
protected:
    UIFixture() {
        engine::Canvas::SetScreenSize({1920, 1080});
        events = engine.AddSystem(std::make_unique<engine::EventSystem>());
        canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::RectTransform>();
    }

    // A rectangle with an image under the parent (the canvas by default).
    engine::SceneObject* Box(const char* name, glm::vec2 center, glm::vec2 size, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = engine.CreateObject(name, parent ? parent : canvasObject);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = glm::vec2(0);
        rect->anchoredPosition = center;
        rect->sizeDelta = size;
        o->AddComponent<engine::Image>();
        return o;
    }
    // Screen pixels (y down) of a point given in reference canvas units (y up) at 1920x1080.
    static glm::vec2 At(float x, float y) { return {x, 1080 - y}; }
    void Pointer(engine::PointerPhase phase, glm::vec2 screen, int id = 0) { events->Process({id, phase, screen}); }
    void Tap(glm::vec2 screen, int id = 0) {
        Pointer(engine::PointerPhase::down, screen, id);
        Pointer(engine::PointerPhase::up, screen, id);
    }

    engine::Engine engine;
    engine::EventSystem* events = nullptr;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};
