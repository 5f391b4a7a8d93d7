#pragma once
// A stick figure for tests and benchmarks: capsule limbs about 1.84 m tall standing on its
// feet, joined by hinges with limits and springs (torso spine0 with chest and head, arms of
// two bones with hands, legs of three bones ending in the feet lleg3 and rleg3). Limbs are
// children of the figure's root object, as in the game's ragdolls.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace test_figure {

struct LimbSpec {
    const char* name;
    const char* parent;  // "" for the root limb
    glm::vec2 centre;    // with the feet at the origin
    float radius;
    float length;        // 0: a circle
    bool alongX;
    float mass;
    glm::vec2 joint;     // where it hangs on its parent
    float minAngle, maxAngle;
};

// Masses stay within 10:1 (the torso 5 kg, a hand 0.6 kg).
inline const std::vector<LimbSpec>& Limbs() {
    static const std::vector<LimbSpec> limbs = {
        {"spine0", "", {0, 1.05f}, 0.12f, 0.40f, false, 5, {0, 0}, 0, 0},
        {"chest", "spine0", {0, 1.40f}, 0.13f, 0.40f, false, 5, {0, 1.22f}, -30, 30},
        {"head", "chest", {0, 1.72f}, 0.12f, 0, false, 2, {0, 1.60f}, -40, 40},
        {"larm1", "chest", {0, 1.40f}, 0.05f, 0.32f, false, 1.5f, {0, 1.55f}, -150, 150},
        {"larm2", "larm1", {0, 1.10f}, 0.045f, 0.30f, false, 1, {0, 1.25f}, -150, 0},
        {"lhand", "larm2", {0, 0.92f}, 0.05f, 0, false, 0.6f, {0, 0.96f}, -60, 60},
        {"rarm1", "chest", {0, 1.40f}, 0.05f, 0.32f, false, 1.5f, {0, 1.55f}, -150, 150},
        {"rarm2", "rarm1", {0, 1.10f}, 0.045f, 0.30f, false, 1, {0, 1.25f}, -150, 0},
        {"rhand", "rarm2", {0, 0.92f}, 0.05f, 0, false, 0.6f, {0, 0.96f}, -60, 60},
        {"lleg1", "spine0", {0, 0.68f}, 0.07f, 0.42f, false, 3, {0, 0.88f}, -100, 30},
        {"lleg2", "lleg1", {0, 0.27f}, 0.06f, 0.42f, false, 2, {0, 0.47f}, 0, 140},
        {"lleg3", "lleg2", {0.06f, 0.04f}, 0.04f, 0.22f, true, 0.8f, {0, 0.06f}, -30, 30},
        {"rleg1", "spine0", {0, 0.68f}, 0.07f, 0.42f, false, 3, {0, 0.88f}, -100, 30},
        {"rleg2", "rleg1", {0, 0.27f}, 0.06f, 0.42f, false, 2, {0, 0.47f}, 0, 140},
        {"rleg3", "rleg2", {0.06f, 0.04f}, 0.04f, 0.22f, true, 0.8f, {0, 0.06f}, -30, 30},
    };
    return limbs;
}

struct Figure {
    engine::SceneObject* root = nullptr;
    std::vector<engine::SceneObject*> limbs;    // in the order of Limbs()
    std::vector<engine::HingeJoint*> joints;    // one per limb, null for spine0

    engine::SceneObject* Limb(const std::string& name) const {
        for (auto* l : limbs)
            if (l->name == name) return l;
        return nullptr;
    }
    engine::Rigidbody* Body(const std::string& name) const { return Limb(name)->GetComponent<engine::Rigidbody>(); }
    std::vector<engine::Rigidbody*> Bodies() const {
        std::vector<engine::Rigidbody*> result;
        for (auto* l : limbs) result.push_back(l->GetComponent<engine::Rigidbody>());
        return result;
    }
};

// A figure standing with its feet at `feet`; every hinge's spring holds the pose it was
// built in (target 0) with the given strength and damper.
inline Figure Build(engine::Engine& engine, glm::vec2 feet, int layer, float spring = 200, float damper = 0.5f) {
    Figure figure;
    figure.root = engine.CreateObject("figure");
    figure.root->transform.SetLocalPosition({feet, 0});
    for (const LimbSpec& spec : Limbs()) {
        engine::SceneObject* limb = engine.CreateObject(spec.name, figure.root);
        limb->layer = layer;
        limb->transform.SetLocalPosition({spec.centre, 0});
        auto* rb = limb->AddComponent<engine::Rigidbody>();
        rb->mass = spec.mass;
        rb->angularDrag = 0.05f;
        rb->maxAngularVelocity = 50;
        if (spec.length > 0) {
            auto* capsule = limb->AddComponent<engine::CapsuleCollider>();
            capsule->radius = spec.radius;
            capsule->height = spec.length;
            capsule->direction = spec.alongX ? engine::CapsuleDirection::x : engine::CapsuleDirection::y;
        } else {
            limb->AddComponent<engine::CircleCollider>()->radius = spec.radius;
        }
        engine::HingeJoint* hinge = nullptr;
        if (*spec.parent) {
            hinge = limb->AddComponent<engine::HingeJoint>();
            hinge->connectedBody = figure.Limb(spec.parent)->GetComponent<engine::Rigidbody>();
            hinge->anchor = glm::vec3(spec.joint - spec.centre, 0);
            hinge->useLimits = true;
            hinge->limits = {spec.minAngle, spec.maxAngle};
            hinge->useSpring = true;
            hinge->spring = {spring, damper, 0};
        }
        figure.limbs.push_back(limb);
        figure.joints.push_back(hinge);
    }
    return figure;
}

}  // namespace test_figure
