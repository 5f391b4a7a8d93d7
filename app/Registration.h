#pragma once
// Registers every component type of the engine and the game with the component registry.
void RegisterAllComponents();
