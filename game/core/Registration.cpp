/*
 * Gives each component type of the game core a string name in the registry: both level
 * controllers, the deferred action service and the slow motion effect.
 */
#include "game/core/Registration.h"

#include "engine/core/Registry.h"
#include "game/core/KillerGC.h"
#include "game/core/NFunc.h"
#include "game/core/ParkourGC.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/PlayerController.h"

void RegisterGameCoreComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ParkourGC>("ParkourGC");
    ComponentRegistry::Register<KillerGC>("KillerGC");
    // The name leaves out the namespace.
    ComponentRegistry::Register<Nimbrel::Utils::NFunc>("NFunc");
    ComponentRegistry::Register<Slowmotion>("Slowmotion");
}
