/*
 * Enters the menu's component types into the engine's component registry, each under a string
 * equal to its class name. The strings are plain literals, so renaming a class does not change the
 * name it is registered under.
 */
#include "game/menu/RegisterMenu.h"

#include "engine/core/Registry.h"
#include "game/menu/MainMenuCanvas.h"
#include "game/menu/MainMenuWorldHandler.h"
#include "game/menu/RemoveOutOfView.h"
#include "game/menu/WWWLoader.h"

void RegisterMenuComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<MainMenuCanvas>("MainMenuCanvas");
    ComponentRegistry::Register<ParkourModeMenu>("ParkourModeMenu");
    ComponentRegistry::Register<KillerModeMenu>("KillerModeMenu");
    ComponentRegistry::Register<LevelButton>("LevelButton");
    ComponentRegistry::Register<MainMenuWorldHandler>("MainMenuWorldHandler");
    ComponentRegistry::Register<RemoveOutOfView>("RemoveOutOfView");
    ComponentRegistry::Register<WWWLoader>("WWWLoader");
}
