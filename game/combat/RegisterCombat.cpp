/*
 * Registers six combat component types with the engine's registry, each under its class name
 * without the namespace; BaseMeleeWeapon and its subclass Katana have separate entries.
 */
#include "game/combat/RegisterCombat.h"

#include "game/combat/BaseMeleeWeapon.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySARActor.h"
#include "game/combat/EnemySARLimb.h"
#include "game/combat/Katana.h"
#include "game/combat/Pistol.h"

void RegisterCombatComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<SARSystem::EnemySARLimb>("EnemySARLimb");
    ComponentRegistry::Register<SARSystem::EnemySARActor>("EnemySARActor");
    ComponentRegistry::Register<EnemyController>("EnemyController");
    ComponentRegistry::Register<BaseMeleeWeapon>("BaseMeleeWeapon");
    ComponentRegistry::Register<Katana>("Katana");
    ComponentRegistry::Register<Pistol>("Pistol");
}
