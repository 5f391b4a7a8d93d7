/*
 * Enters the component types of the stunt shop, the weapons and skills menus and the outfit roll
 * in the engine's registry, each under a text name. It is one plain list without conditions,
 * gathered in a single function.
 */
#include "game/shops/RegisterShops.h"

#include "engine/core/Registry.h"
#include "game/ragdoll/OutfitManager.h"
#include "game/shops/OutfitCanvas.h"
#include "game/shops/PreviewGroup.h"
#include "game/shops/RollGroup.h"
#include "game/shops/SkillsMenu.h"
#include "game/shops/StuntShop.h"
#include "game/shops/WeaponsMenu.h"

// The names are the type names without their namespace: Stunts::StuntsHolder goes in as
// "StuntsHolder". A new shop component needs its own line here, and its header included above.
void RegisterShopComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Stunts::StuntsHolder>("StuntsHolder");
    ComponentRegistry::Register<Stunts::StuntsPurchaser>("StuntsPurchaser");
    ComponentRegistry::Register<Stunts::StuntButton>("StuntButton");
    ComponentRegistry::Register<Stunts::DropableStuntCell>("DropableStuntCell");
    ComponentRegistry::Register<Stunts::InventoryStunt>("InventoryStunt");
    ComponentRegistry::Register<Stunts::DragBackMask>("DragBackMask");
    ComponentRegistry::Register<WeaponsMenu>("WeaponsMenu");
    ComponentRegistry::Register<WeaponButton>("WeaponButton");
    ComponentRegistry::Register<SkillsMenu>("SkillsMenu");
    ComponentRegistry::Register<SkillIndicator>("SkillIndicator");
    ComponentRegistry::Register<HealthbarIndicator>("HealthbarIndicator");
    // The outfit roll.
    ComponentRegistry::Register<OutfitCanvas>("OutfitCanvas");
    ComponentRegistry::Register<OutfitCanvasCallback>("OutfitCanvasCallback");
    ComponentRegistry::Register<RollGroup>("RollGroup");
    ComponentRegistry::Register<PreviewGroup>("PreviewGroup");
}
