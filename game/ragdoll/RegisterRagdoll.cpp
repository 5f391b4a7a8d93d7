#include "game/ragdoll/RegisterRagdoll.h"

#include "game/ragdoll/SARLimb.h"
#include "game/ragdoll/SARTargetLimb.h"
#include "game/ragdoll/StickmanAnimator.h"

void RegisterRagdollComponents() {
    engine::ComponentRegistry::Register<SARTargetLimb>("SARTargetLimb");
    engine::ComponentRegistry::Register<SARSystem::SARLimb>("SARLimb");
    engine::ComponentRegistry::Register<StickmanAnimator>("StickmanAnimator");
}
