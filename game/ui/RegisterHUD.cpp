/*
 * Enters the level HUD's component types in the shared registry, each under a text name equal to
 * its class name. A type can be found by its name only after this has run.
 */
#include "game/ui/RegisterHUD.h"

#include "engine/core/Registry.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/GameEndMenu.h"
#include "game/ui/HoldButton.h"
#include "game/ui/RandomCoins.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/StartButton.h"
#include "game/ui/StuntHotkeyButton.h"

void RegisterHUDComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<GameCanvas>("GameCanvas");
    ComponentRegistry::Register<StartButton>("StartButton");
    ComponentRegistry::Register<StuntHotkeyButton>("StuntHotkeyButton");
    ComponentRegistry::Register<HoldButton>("HoldButton");
    ComponentRegistry::Register<GameEndMenu>("GameEndMenu");
    // The two mode panels are registered, while their common base GameEndPanel gets no entry here.
    ComponentRegistry::Register<ParkourGameEndMenu>("ParkourGameEndMenu");
    ComponentRegistry::Register<KillerGameEndMenu>("KillerGameEndMenu");
    ComponentRegistry::Register<RandomCoins>("RandomCoins");
    ComponentRegistry::Register<SettingsMenu>("SettingsMenu");
}
