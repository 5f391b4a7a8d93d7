#pragma once
// Weapons: presets of weapon templates per limb, instantiated and connected to a limb holder
// (bones of the animated figure, or the physical limbs of a ragdoll), replacing the last ones.
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"

struct WeaponItem {
    engine::TemplateRef weaponTemplate;
    int32_t limbID = 0;
    int32_t orderInLayer = 0;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("weaponTemplate", &WeaponItem::weaponTemplate).Add("limbID", &WeaponItem::limbID);
        f.Add("orderInLayer", &WeaponItem::orderInLayer);
    }
};

struct WeaponPreset {
    std::string name;
    int32_t price = 0;  // descriptive; the content leaves it unset, the weapons shop's catalogue holds the prices
    std::vector<WeaponItem> weaponItems;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("name", &WeaponPreset::name).Add("price", &WeaponPreset::price).Add("weaponItems", &WeaponPreset::weaponItems);
    }
};

class WeaponManager : public engine::Component {
public:
    std::vector<WeaponPreset> weaponsPresets;
    engine::Ref<engine::SceneObject> limbsHolderObject;
    std::vector<engine::Ref<engine::SceneObject>> createdPhysicWeapons;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("weaponsPresets", &WeaponManager::weaponsPresets).Add("limbsHolderObject", &WeaponManager::limbsHolderObject);
    }

    // The preset of that slot; null (after a warning) when there is none.
    const WeaponPreset* Preset(int32_t presetID) const;
    void LoadPlayerPreset(int32_t presetID);
    void LoadPreset(IOutfitLimbsHolder& target, const WeaponPreset& preset);
    void LoadPresetToPhysics(IOutfitLimbsHolder& target, const WeaponPreset& preset);
    void Clear(IOutfitLimbsHolder& limbsHolder);

private:
    // Instantiates each item and connects it to the point (physics: the point's parent limb).
    void Build(IOutfitLimbsHolder& target, const WeaponPreset& preset, bool physics);
};
