#pragma once
// The engine's side of particles: every enabled particle system advances after the late
// updates, in scaled time, and hands its particles to the renderer when one is drawing. A
// finished system that does not loop and whose stop action is destroy removes its object.
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace engine {

class ParticleSystem;
class RenderSystem;

class ParticleSystems : public EngineSystem {
public:
    // Room for the bursts of a busy moment from the start: a new system never grows the list.
    explicit ParticleSystems(RenderSystem* render = nullptr) : render(render) { systems.reserve(64); }

    void LateAdvance(float dt) override;

    // Enabled systems join here and leave when disabled; the running engine's, if any.
    static void Join(ParticleSystem& system);
    static void Leave(ParticleSystem& system);
    int Count() const { return static_cast<int>(systems.size()); }

private:
    static ParticleSystems* Running();

    RenderSystem* render;
    std::vector<Ref<ParticleSystem>> systems;
};

}  // namespace engine
