/*
 * Arms a crate on contact, counts down in a routine and then explodes. Detonate guards the start,
 * detonationProcess shows and times the ticks, and EmitExplosion sets off nearby crates, pushes
 * bodies and swaps the crate's graphics for its explosion. A crate caught in another's chain
 * reaction skips the rest of its countdown and goes straight to EmitExplosion. Each crate's state
 * moves towards detonated and keeps the chain from setting it off again.
 */
#include "game/level_objects/Tnt.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/camera_sound/SoundManager.h"

namespace {

void PlayResourceSound(const std::string& name, float volume) {
    SoundManager::PlaySound(SoundPlaySettings{1, volume, SoundManager::GetResourcesClip(name)});
}

float EffectsVolume() { return engine::Preferences::GetFloat("effectsVolume", 1); }

}  // namespace

void Tnt::OnStart() {
    if (tntDelayText) tntDelayText->text = std::to_string(delayTicks);
    else engine::Log::Warning("TNT '" + sceneObject().name + "' has no countdown text: it counts down unseen");
}

void Tnt::OnUpdate() {
    if (!tntDelayText) return;
    engine::Transform& text = tntDelayText->transform();
    // Set in world space on each update, so the countdown stays above the crate and upright
    // however the crate rolls.
    text.SetPosition(transform().Position() + glm::vec3(0, 1, 0));
    text.SetRotation(glm::quat(1, 0, 0, 0));
}

void Tnt::OnCollisionBegin(const engine::Collision& collision) {
    if (collisionMask.Contains(collision.otherLayer)) Detonate();
}

void Tnt::Detonate() {
    // Further contacts do not restart a countdown that is under way.
    if (state != DetonationState::none) return;
    state = DetonationState::counter;
    detonationProcessRoutine = engine::StartRoutine(this, detonationProcess());
    if (connectionJoint) engine::Destroy(connectionJoint.get());
}

engine::Routine Tnt::detonationProcess() {
    for (int tick = 1;; ++tick) {
        // With 5 ticks of 0.15 s the text shows 4, 3, 2, 1, 0 and the blast follows after about
        // 0.75 s. With delayTicks at 0 or less the first pass explodes, before the division below
        // could meet a zero.
        if (tick > delayTicks) {
            state = DetonationState::detonated;
            EmitExplosion();
            co_return;
        }
        if (tntDelayText) {
            tntDelayText->text = std::to_string(delayTicks - tick);
            tntDelayText->color = tntDelayTextColorGradient.Evaluate(1 - static_cast<float>(tick) / static_cast<float>(delayTicks));
        }
        PlayResourceSound("click", EffectsVolume() * 0.05f);
        co_await engine::WaitSeconds{delayTickLength};
    }
}

void Tnt::EmitExplosion() {
    // Must come before ChainReaction, which calls EmitExplosion on other crates: without it two
    // crates in reach would keep setting each other off.
    state = DetonationState::detonated;
    ChainReaction();
    AddForce();
    if (explosion) explosion->SetActive(true);
    if (tntGraphics) tntGraphics->SetEnabled(false);
    if (tntCollider) tntCollider->SetEnabled(false);
    PlayResourceSound("explosion", EffectsVolume());
    engine::SceneObject* top = &sceneObject();
    while (top->Parent()) top = top->Parent();
    engine::Destroy(top, 1.1f);
    if (delayCanvas) engine::Destroy(delayCanvas.get());
}

void Tnt::ChainReaction() {
    glm::vec3 here = transform().Position();
    // The defaults give 3 * 0.75 = 2.25 units, measured between the crates' positions.
    float reach = explosionRadius * chainReactionRadiusPercent;
    for (Tnt* other : engine::FindObjectsOfType<Tnt>()) {
        if (other->state == DetonationState::detonated) continue;
        if (glm::distance(here, other->transform().Position()) > reach) continue;
        // The countdown would otherwise carry on and explode the crate a second time.
        if (other->state == DetonationState::counter) engine::StopAllRoutines(other);
        other->EmitExplosion();
    }
}

void Tnt::AddForce() {
    glm::vec2 center(transform().Position());
    // The blast reaches ±10 units in depth as well: in the plane, a circle of the radius.
    for (engine::Collider* collider : engine::Physics::OverlapCircle(center, explosionRadius)) {
        auto* body = collider->sceneObject().GetComponent<engine::Rigidbody>();
        if (!body || !explosionTargetMask.Contains(collider->sceneObject().layer)) continue;
        glm::vec3 point = collider->ClosestPoint(glm::vec3(center, 0));
        glm::vec3 offset = point - glm::vec3(center, 0);
        float distance = glm::length(offset);
        // A body whose closest point is the blast centre has no direction to normalise, so it gets
        // no push.
        glm::vec3 direction = distance <= 0.00001f ? glm::vec3(0) : offset / distance;
        // At 1.5 units with a radius of 3 the curve is read at 0.5.
        float k = explosionForceCurve.Evaluate(std::clamp(distance / explosionRadius, 0.0f, 1.0f));
        body->AddForceAtPosition(direction * explosionForce * k, point);
    }
}
