/*
 * Enters the tutorial's components, with the motion capture and trailer helpers, in the engine's
 * component registry, each under a string equal to its class name.
 */
#include "game/tutorial/RegisterTutorial.h"

#include "engine/core/Registry.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/StickmanMotionCapture.h"
#include "game/ragdoll/TrailerHelper.h"
#include "game/shops/StuntShop.h"
#include "game/tutorial/TargetReach.h"
#include "game/tutorial/TutorialCursor.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialTooltip.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/StartButton.h"

void RegisterTutorialComponents() {
    using engine::ComponentRegistry;
    // The string is separate from the type: renaming the class alone leaves the registered name
    // unchanged.
    ComponentRegistry::Register<TutorialManager>("TutorialManager");
    ComponentRegistry::Register<TutorialCursor>("TutorialCursor");
    ComponentRegistry::Register<TutorialTooltip>("TutorialTooltip");
    ComponentRegistry::Register<TargetReach>("TargetReach");
    ComponentRegistry::Register<StickmanMotionCapture>("StickmanMotionCapture");
    ComponentRegistry::Register<TrailerHelper>("TrailerHelper");
}
