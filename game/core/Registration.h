#pragma once
// Registers the game's component types with the component registry.
void RegisterGameCoreComponents();
