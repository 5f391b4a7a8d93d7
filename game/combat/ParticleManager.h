#pragma once
// Spawns the game's one-shot particle bursts from templates ("Particles/Blood",
// "Particles/Dust"), sized by the event's strength. Blood is rate-limited, follows the
// "useBlood" setting and is scaled by the "bloodAmount" skill. Created on first use in the
// current scene; no scene set-up.
//
// Bursts come from pools kept under the manager: a burst's object is made once, then put away
// (deactivated) after its duration and played again from its template's values, so play
// instantiates no template. The pools are filled when the manager starts (a ragdoll asks for the
// manager as it is made, at the level's load) and grow only past the busiest moment so far.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/fx/ParticleSystem.h"
#include "game/combat/EmissionParticleSettings.h"

class ParticleManager : public engine::Component {
public:
    static inline const std::string kBloodPath = "Particles/Blood";
    static inline const std::string kDustPath = "Particles/Dust";

    float lastBloodParticleTime = 0;
    float bloodParticleDelay = 0.15f;

    static ParticleManager* instance();
    static engine::Color GetBloodColor() { return {0.8f, 0.2f, 0.2f, 1}; }

    void CreateParticle(const std::string& path, glm::vec3 position, glm::quat rotation,
                        EmissionParticleSettings settings);

    // The burst's minimum and maximum counts before any blood amount, unrounded.
    static glm::vec2 BurstCounts(const EmissionParticleSettings& settings);

    void OnStart() override;
    void OnUpdate() override;

    static inline engine::Ref<ParticleManager> _instance;

private:
    struct Burst {
        engine::Ref<engine::ParticleSystem> system;
        double putAwayAt = 0;  // game time
        bool playing = false;
    };
    // The bursts of one template and its values, which each play starts from.
    struct Pool {
        std::string path;
        bool loaded = false;
        engine::ParticleSystem::MainModule main;
        engine::ParticleSystem::EmissionModule emission;
        std::vector<Burst> bursts;
    };

    Pool& PoolOf(const std::string& path);
    // A burst of the pool put away and made ready to play, or a new one; null (logged) when the
    // template can not be made.
    Burst* Take(Pool& pool);
    bool Grow(Pool& pool);

    std::vector<Pool> pools;
};
