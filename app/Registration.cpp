/*
 * Gathers the registration functions of the engine's parts and the game's into one call, so that
 * the executable and the benches that play whole levels work with the same set of components. A
 * new group needs its header and its call here.
 */
#include "app/Registration.h"

#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/fx/RegisterFx.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUI.h"
#include "game/camera_sound/RegisterCamera.h"
#include "game/camera_sound/RegisterSound.h"
#include "game/combat/RegisterCombat.h"
#include "game/core/Registration.h"
#include "game/level_objects/RegisterLevelObjects.h"
#include "game/menu/RegisterMenu.h"
#include "game/ragdoll/RegisterRagdoll.h"
#include "game/services/RegisterServices.h"
#include "game/shops/RegisterShops.h"
#include "game/tutorial/RegisterTutorial.h"
#include "game/ui/RegisterHUD.h"
#include "game/ui/RegisterUI.h"

// Callers run this once, before they make the Engine and before any scene or template is built.
// The animation bench calls just the three groups it needs instead.
void RegisterAllComponents() {
    engine::RegisterRenderComponents();
    RegisterPhysicsComponents();
    engine::RegisterUIComponents();
    engine::RegisterAnimComponents();
    engine::RegisterAudioComponents();
    engine::RegisterFxComponents();
    RegisterGameCoreComponents();
    RegisterLevelObjectComponents();
    RegisterSoundComponents();
    RegisterGameUIComponents();
    RegisterCameraComponents();
    RegisterRagdollComponents();
    RegisterCombatComponents();
    RegisterHUDComponents();
    RegisterMenuComponents();
    RegisterServiceComponents();
    RegisterShopComponents();
    RegisterTutorialComponents();
}
