#pragma once
// Registers the ragdoll's component types with the component registry.
void RegisterRagdollComponents();
