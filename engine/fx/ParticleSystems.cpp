/*
 * Keeps the list of joined particle systems and steps through it once per LateAdvance. Join and
 * Leave are static and look up the running engine's instance themselves, so without one they
 * change nothing.
 */
#include "engine/fx/ParticleSystems.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ParticleSystems* ParticleSystems::Running() {
    Engine* engine = Engine::CurrentOrNull();
    ParticleSystems* running = engine ? engine->GetSystem<ParticleSystems>() : nullptr;
    // Static, so the warning comes once per process, however many systems try to join.
    static bool warned = false;
    if (!running && !warned) {
        warned = true;
        Log::Warning("No particle systems runner: particles stand still");
    }
    return running;
}

void ParticleSystems::Join(ParticleSystem& system) {
    if (ParticleSystems* running = Running()) running->systems.push_back(&system);
}

void ParticleSystems::Leave(ParticleSystem& system) {
    // Looked up here rather than through Running(), so leaving without a runner logs nothing and
    // does not use up the single warning.
    Engine* engine = Engine::CurrentOrNull();
    ParticleSystems* running = engine ? engine->GetSystem<ParticleSystems>() : nullptr;
    if (!running) return;
    std::erase_if(running->systems, [&](const Ref<ParticleSystem>& s) { return s.get() == &system; });
}

void ParticleSystems::LateAdvance(float dt) {
    bool draw = render && render->Drawing();
    // Index loop: a system's advance may enable another one.
    for (size_t i = 0; i < systems.size(); ++i) {
        ParticleSystem* system = systems[i].get();
        if (!system) continue;
        system->Advance(dt);
        if (system->Finished() && !system->main.loop && system->main.stopAction == StopAction::destroy) {
            Destroy(&system->sceneObject());
            // Nulled rather than erased, so the loop skips no entry; the sweep after the loop
            // drops it.
            systems[i] = nullptr;
            continue;
        }
        if (draw) system->Draw(*render);
    }
    std::erase_if(systems, [](const Ref<ParticleSystem>& s) { return !s; });
}

}  // namespace engine
