/*
 * Plays one-shot particle effects from objects that are reused. A request picks the pool of its
 * template path, gets an idle burst reset to the template's values, then places, sizes and
 * activates it; the per-frame update deactivates it when its time is up. New objects are made at
 * the start and whenever no idle one is left. Scaling changes a burst's own values in place, so
 * the reset before each play is what keeps one play from affecting the next.
 */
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
    // Clamped before the cast, since a value outside the 16-bit range can not be converted: -3
    // gives 0, 2.5 gives 2, 3.5 gives 4 and 50000 gives 32767.
    float rounded = std::nearbyint(std::clamp(value, 0.0f, 32767.0f));
    return static_cast<int16_t>(rounded);
}

// Replaces the whole burst list, so bursts authored in the template do not play beside this one.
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

// Interpolates both ends of the count range by the clamped percent. With minimums 2 to 6, maximums
// 4 to 10 and percent 0.5 the result is {4, 7}; a percent of 3 counts as 1.
glm::vec2 ParticleManager::BurstCounts(const EmissionParticleSettings& s) {
    float p = std::clamp(s.percent, 0.0f, 1.0f);
    float low = static_cast<float>(s.minMinEmission) + static_cast<float>(s.minMaxEmission - s.minMinEmission) * p;
    float high = static_cast<float>(s.maxMinEmission) + static_cast<float>(s.maxMaxEmission - s.maxMinEmission) * p;
    return {low, high};
}

// Finds the pool by its exact path or adds an empty one. Adding may move the vector's storage, so
// a returned reference must not be kept across a call with a new path.
ParticleManager::Pool& ParticleManager::PoolOf(const std::string& path) {
    for (Pool& pool : pools)
        if (pool.path == path) return pool;
    Pool& pool = pools.emplace_back();
    pool.path = path;
    return pool;
}

// Room for every burst that can be alive at once: blood, one per throttle delay over a burst's
// duration; dust as many (foot steps and landings of a few figures).
void ParticleManager::OnStart() {
    for (const std::string* path : {&kBloodPath, &kDustPath}) {
        Pool& pool = PoolOf(*path);
        // A failed Grow ends the loop; without that check a missing template would keep it running
        // forever.
        while (pool.bursts.size() < 10 && Grow(pool)) {
        }
        // A burst requested before this start is already playing and must stay active.
        for (Burst& burst : pool.bursts)
            if (!burst.playing) burst.system->sceneObject().SetActive(false);
    }
}

void ParticleManager::OnUpdate() {
    double now = engine::Time::GameTime();
    for (Pool& pool : pools)
        for (Burst& burst : pool.bursts)
            if (burst.playing && now >= burst.putAwayAt - 1e-6) {
                burst.playing = false;
                if (burst.system) burst.system->sceneObject().SetActive(false);
            }
}

// Makes one more object under the manager and appends it as idle. May move the pool's bursts, so a
// Burst pointer taken earlier is not valid afterwards.
bool ParticleManager::Grow(Pool& pool) {
    engine::SceneObject* object = engine::SceneBuilder::Instantiate({pool.path}, &sceneObject());
    engine::ParticleSystem* system = object ? object->GetComponent<engine::ParticleSystem>() : nullptr;
    if (!system) {
        engine::Log::Error("Particle template '" + pool.path + "' is missing or has no particle system: no burst");
        if (object) engine::Destroy(object);
        return false;
    }
    // The first instance supplies the values for the whole pool, copied before CreateParticle can
    // scale them.
    if (!pool.loaded) {
        pool.loaded = true;
        pool.main = system->main;
        pool.main.stopAction = engine::StopAction::none;  // put away by the manager, not destroyed
        pool.emission = system->emission;
    }
    system->main.stopAction = engine::StopAction::none;
    system->ReserveParticles();
    pool.bursts.push_back(Burst{system, 0, false});
    return true;
}

ParticleManager::Burst* ParticleManager::Take(Pool& pool) {
    Burst* free = nullptr;
    for (Burst& burst : pool.bursts)
        if (!burst.playing && burst.system) {
            free = &burst;
            break;
        }
    if (!free) {
        // Entries whose system is gone are dropped here, before the pool grows, so they do not
        // pile up.
        std::erase_if(pool.bursts, [](const Burst& b) { return !b.system; });
        if (!Grow(pool)) return nullptr;
        free = &pool.bursts.back();
    }
    engine::ParticleSystem& system = *free->system;
    // A burst fresh from Grow has not been deactivated yet. It has to be inactive here so that the
    // later SetActive(true) is a real change and starts the play.
    system.sceneObject().SetActive(false);
    system.main = pool.main;
    system.emission = pool.emission;
    system.Clear();
    return free;
}

void ParticleManager::CreateParticle(const std::string& path, glm::vec3 position, glm::quat rotation,
                                     EmissionParticleSettings settings) {
    bool blood = path == kBloodPath;
    float now = static_cast<float>(engine::Time::GameTime());
    if (blood) {
        if (now < lastBloodParticleTime + bloodParticleDelay) return;
        // The time is taken even when blood is switched off just below, so the preference is read
        // at most once per delay.
        lastBloodParticleTime = now;
        if (engine::Preferences::GetInt("useBlood", 1) != 1) return;
    }
    Burst* burst = Take(PoolOf(path));
    if (!burst) return;
    engine::ParticleSystem* system = burst->system.get();
    engine::SceneObject* object = &system->sceneObject();
    object->transform.SetPosition(position);
    object->transform.SetRotation(rotation);
    glm::vec2 counts = BurstCounts(settings);
    if (blood) {
        // The amount scales speeds and counts: a stored NaN or a huge value must not reach them.
        float amount = engine::Preferences::GetFloatInRange("bloodAmount", 2, 0, 100);
        system->main.startColor = GetBloodColor();
        // With an amount of 2, speed grows about 2.07 times, size 1.5 times, gravity 2 times and
        // counts about 2.14 times, so counts {4, 7} become 9 and 15. Size never shrinks: up to an
        // amount of about 1.33 it keeps the template's value.
        system->main.startSpeed.Scale(std::pow(amount, 1.05f));
        system->main.startSize.Scale(std::max(1.0f, 0.75f * amount));
        system->main.gravityModifier *= amount;
        float countFactor = std::pow(amount, 1.1f);
        SetSingleBurst(*system, counts.x * countFactor, counts.y * countFactor);
    } else {
        SetSingleBurst(*system, counts.x, counts.y);
    }
    object->SetActive(true);  // plays from the start
    // Take leaves the burst marked idle; without this mark the next request could take it while it
    // is still visible.
    burst->playing = true;
    burst->putAwayAt = engine::Time::GameTime() + system->main.duration;
}
