#pragma once
// A headless engine with a physics world, stepped one fixed step per frame, and the bodies
// the physics tests build on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using namespace engine;

class PhysicsTestWorld : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;

    Engine engine;
    PhysicsWorld* physics = engine.AddSystem(std::make_unique<PhysicsWorld>());

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(dt);
    }
    static int Layer(const char* name) { return Layers::NameToLayer(name); }

    // A static box whose top face is at y = top.
    SceneObject* Ground(float top = 0, float width = 100, const char* layer = "Ground") {
        SceneObject* o = engine.CreateObject("ground");
        o->layer = Layer(layer);
        o->transform.SetLocalPosition({0, top - 0.5f, 0});
        o->AddComponent<BoxCollider>()->size = {width, 1};
        return o;
    }
    SceneObject* Ball(glm::vec2 at, float radius = 0.25f, float mass = 1, const char* layer = "Default") {
        SceneObject* o = engine.CreateObject("ball");
        o->layer = Layer(layer);
        o->transform.SetLocalPosition({at, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        o->AddComponent<CircleCollider>()->radius = radius;
        return o;
    }
    static Rigidbody* Body(SceneObject* o) { return o->GetComponent<Rigidbody>(); }
};

}  // namespace physics_test
