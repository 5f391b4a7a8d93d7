#pragma once
// Registers the in-game interface's component types.
void RegisterGameUIComponents();
