#pragma once
// Registers the physics component types with the component registry.
void RegisterPhysicsComponents();
