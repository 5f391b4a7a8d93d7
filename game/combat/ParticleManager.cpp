#include "game/combat/ParticleManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"

namespace {

// Nearest integer, halves to the even neighbour, as a 16-bit count.
int16_t RoundCount(float value) {
    float rounded = std::nearbyint(std::clamp(value, 0.0f, 32767.0f));
    return static_cast<int16_t>(rounded);
}

void SetSingleBurst(engine::ParticleSystem& system, float low, float high) {
    engine::ParticleBurst burst;
    burst.time = 0;
    burst.minCount = RoundCount(low);
    burst.maxCount = RoundCount(high);
    burst.cycles = 1;
    burst.interval = 0.01f;
    system.emission.bursts = {burst};
}

}  // namespace

ParticleManager* ParticleManager::instance() {
    if (!_instance) {
        engine::SceneObject* object = engine::Engine::Current().CreateObject("ParticleManager");
        _instance = object->AddComponent<ParticleManager>();
    }
    return _instance.get();
}

glm::vec2 ParticleManager::BurstCounts(const EmissionParticleSettings& s) {
    float p = std::clamp(s.percent, 0.0f, 1.0f);
    float low = static_cast<float>(s.minMinEmission) + static_cast<float>(s.minMaxEmission - s.minMinEmission) * p;
    float high = static_cast<float>(s.maxMinEmission) + static_cast<float>(s.maxMaxEmission - s.maxMinEmission) * p;
    return {low, high};
}

void ParticleManager::CreateParticle(const std::string& path, glm::vec3 position, glm::quat rotation,
                                     EmissionParticleSettings settings) {
    bool blood = path == kBloodPath;
    float now = static_cast<float>(engine::Time::GameTime());
    if (blood) {
        if (now < lastBloodParticleTime + bloodParticleDelay) return;
        lastBloodParticleTime = now;
        if (engine::Preferences::GetInt("useBlood", 1) != 1) return;
    }
    engine::SceneObject* object = engine::SceneBuilder::Instantiate({path}, nullptr, position);
    engine::ParticleSystem* system = object ? object->GetComponent<engine::ParticleSystem>() : nullptr;
    if (!system) {
        engine::Log::Error("Particle template '" + path + "' is missing or has no particle system: no burst");
        if (object) engine::Destroy(object);
        return;
    }
    object->transform.SetRotation(rotation);
    glm::vec2 counts = BurstCounts(settings);
    if (blood) {
        // The amount scales speeds and counts: a stored NaN or a huge value must not reach them.
        float amount = engine::Preferences::GetFloatInRange("bloodAmount", 2, 0, 100);
        system->main.startColor = GetBloodColor();
        system->main.startSpeed.Scale(std::pow(amount, 1.05f));
        system->main.startSize.Scale(std::max(1.0f, 0.75f * amount));
        system->main.gravityModifier *= amount;
        float countFactor = std::pow(amount, 1.1f);
        SetSingleBurst(*system, counts.x * countFactor, counts.y * countFactor);
    } else {
        SetSingleBurst(*system, counts.x, counts.y);
    }
    engine::Destroy(object, system->main.duration);
}
