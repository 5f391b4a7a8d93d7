/*
 * Enters ParticleSystem in the component registry under its own name.
 */
#include "engine/fx/RegisterFx.h"

#include "engine/fx/ParticleSystem.h"

namespace engine {

void RegisterFxComponents() { ComponentRegistry::Register<ParticleSystem>("ParticleSystem"); }

}  // namespace engine
