/*
 * Equips a limb holder by clearing its old weapons and then building the new preset item by item.
 * Both load methods share Clear and Build and differ only in whether a weapon is connected to the
 * attachment point itself or to the point's parent. A bad item is logged and skipped, so the rest
 * of the preset is still built.
 */
#include "game/ragdoll/WeaponManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/IWeapon.h"

const WeaponPreset* WeaponManager::Preset(int32_t presetID) const {
    if (presetID >= 0 && presetID < static_cast<int32_t>(weaponsPresets.size())) return &weaponsPresets[presetID];
    engine::Log::Warning("No weapon preset " + std::to_string(presetID) + " (" + std::to_string(weaponsPresets.size()) +
                         " presets)");
    return nullptr;
}

void WeaponManager::LoadPlayerPreset(int32_t presetID) {
    IOutfitLimbsHolder* holder = limbsHolderObject ? limbsHolderObject->GetComponent<IOutfitLimbsHolder>() : nullptr;
    const WeaponPreset* preset = Preset(presetID);
    // An unknown preset leaves the current weapons in place, because clearing happens only inside
    // LoadPreset.
    if (holder && preset) LoadPreset(*holder, *preset);
}

void WeaponManager::Clear(IOutfitLimbsHolder& limbsHolder) {
    for (engine::Transform* point : limbsHolder.GetLimbs()) {
        if (!point) continue;
        for (IWeapon* weapon : point->Owner().GetComponentsInChildren<IWeapon>(true))
            engine::Destroy(weapon->GetSceneObject());
    }
    // Physics weapons are connected to the point's parent, so they are tracked in a list as well
    // as searched for under the points. The list belongs to the manager, not to one holder:
    // clearing any holder destroys all of them.
    for (auto& weapon : createdPhysicWeapons)
        if (weapon) engine::Destroy(weapon.get());
    createdPhysicWeapons.clear();
}

void WeaponManager::LoadPreset(IOutfitLimbsHolder& target, const WeaponPreset& preset) {
    Clear(target);
    Build(target, preset, false);
}

void WeaponManager::LoadPresetToPhysics(IOutfitLimbsHolder& target, const WeaponPreset& preset) {
    Clear(target);
    Build(target, preset, true);
}

void WeaponManager::Build(IOutfitLimbsHolder& target, const WeaponPreset& preset, bool physics) {
    std::vector<engine::Transform*> points = target.GetLimbs();
    for (const WeaponItem& item : preset.weaponItems) {
        std::string what = "Weapon '" + preset.name + "' (" + item.weaponTemplate.path + ")";
        if (item.limbID < 0 || item.limbID >= static_cast<int32_t>(points.size()) || !points[item.limbID]) {
            engine::Log::Error(what + ": limbID " + std::to_string(item.limbID) + " is not one of the holder's " +
                               std::to_string(points.size()) + " points; skipped");
            continue;
        }
        engine::SceneObject* limb = &points[item.limbID]->Owner();
        // May become null when the point has no parent; the check after instantiation catches
        // that.
        if (physics) limb = limb->Parent();
        engine::SceneObject* object = engine::Instantiate(item.weaponTemplate);
        if (!object) continue;  // the loader has said why
        IWeapon* weapon = object->GetComponent<IWeapon>();
        if (!weapon || !limb) {
            engine::Log::Error(what + (weapon ? ": the point has no limb; skipped" : ": no IWeapon on the template; skipped"));
            // The copy already exists in the scene by now, so a rejected one has to be destroyed
            // here.
            engine::Destroy(object);
            continue;
        }
        // Recorded only after the checks, so the list never receives a rejected copy.
        if (physics) createdPhysicWeapons.push_back(object);
        if (engine::SpriteRenderer* sprite = weapon->GetSpriteRenderer()) sprite->sortingOrder = item.orderInLayer;
        weapon->OnConnected(limb);
    }
}
