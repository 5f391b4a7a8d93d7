/*
 * Enters the dialog, fader and back-key component types in the shared registry, each under a text
 * name equal to its class name.
 */
#include "game/ui/RegisterUI.h"

#include "engine/core/Registry.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/UIFader.h"

void RegisterGameUIComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<DialogWindow>("DialogWindow");
    ComponentRegistry::Register<DialogWindowsController>("DialogWindowsController");
    ComponentRegistry::Register<UIFader>("UIFader");
    ComponentRegistry::Register<KeyEventHandler>("KeyEventHandler");
}
