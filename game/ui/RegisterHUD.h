#pragma once
// Registers the level HUD's component types: the HUD, start button, hotkeys, end menus, coin
// roll and settings menu.
void RegisterHUDComponents();
