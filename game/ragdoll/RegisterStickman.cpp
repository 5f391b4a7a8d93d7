/*
 * Enters the animated figure's bone and animator components in the component registry under their
 * string names.
 */
#include "game/ragdoll/RegisterStickman.h"

#include "game/ragdoll/SARTargetLimb.h"
#include "game/ragdoll/StickmanAnimator.h"

void RegisterStickmanComponents() {
    engine::ComponentRegistry::Register<SARTargetLimb>("SARTargetLimb");
    engine::ComponentRegistry::Register<StickmanAnimator>("StickmanAnimator");
}
