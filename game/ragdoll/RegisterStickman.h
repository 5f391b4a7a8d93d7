#pragma once
// Registers the animated figure's component types.
void RegisterStickmanComponents();
