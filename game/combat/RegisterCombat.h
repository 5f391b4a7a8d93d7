#pragma once
// Registers the enemies' and weapons' components.
void RegisterCombatComponents();
