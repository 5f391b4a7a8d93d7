/*
 * Enters the ragdoll, outfit, weapon and launch pad components into the engine's registry under
 * string names. The strings leave out the namespace: SARSystem::SARLimb is registered as "SARLimb"
 * and SARSystem::SARActor as "SARActor", so two classes that differ by namespace alone would need
 * different strings to be told apart.
 */
#include "game/ragdoll/RegisterRagdoll.h"

#include "game/ragdoll/OutfitManager.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/SARLimb.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ragdoll/SARTargetLimb.h"
#include "game/ragdoll/StickmanAnimator.h"
#include "game/ragdoll/WeaponManager.h"

void RegisterRagdollComponents() {
    engine::ComponentRegistry::Register<SARTargetLimb>("SARTargetLimb");
    engine::ComponentRegistry::Register<SARSystem::SARLimb>("SARLimb");
    engine::ComponentRegistry::Register<StickmanAnimator>("StickmanAnimator");
    engine::ComponentRegistry::Register<SARSystem::SARActor>("SARActor");
    engine::ComponentRegistry::Register<PlayerController>("PlayerController");
    engine::ComponentRegistry::Register<StickmanLaunchPad>("StickmanLaunchPad");
    engine::ComponentRegistry::Register<OutfitManager>("OutfitManager");
    engine::ComponentRegistry::Register<WeaponManager>("WeaponManager");
}
