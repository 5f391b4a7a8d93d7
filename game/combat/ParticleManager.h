#pragma once
// Spawns the game's one-shot particle bursts from templates ("Particles/Blood",
// "Particles/Dust"), sized by the event's strength. Blood is rate-limited, follows the
// "useBlood" setting and is scaled by the "bloodAmount" skill. Created on first use in the
// current scene; no scene set-up.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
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

    static inline engine::Ref<ParticleManager> _instance;
};
