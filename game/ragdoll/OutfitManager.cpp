/*
 * Builds an outfit as child objects with sprites under a holder's limb points, after removing the
 * one before. The preset is chosen by an index that starts from the preferences, and each of its
 * limbs finds its point by position in the holder's GetLimbs list. Attachments carry no mark of
 * their own: clearing takes every child without a weapon component for one, so other objects
 * placed under a point are destroyed as well.
 */
#include "game/ragdoll/OutfitManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/IWeapon.h"

namespace {

void ShowOwnSprite(engine::Transform* point, bool show) {
    if (auto* sprite = point->Owner().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(show);
}

}  // namespace

// The stored index is not checked here; CurrentOutfit tests the range at each use.
void OutfitManager::OnCreate() { currentPreset = engine::Preferences::GetInt("current_skin", 0); }

IOutfitLimbsHolder* OutfitManager::limbsHolder() const {
    return limbsHolderGO ? limbsHolderGO->GetComponent<IOutfitLimbsHolder>() : nullptr;
}

const OutfitPreset* OutfitManager::CurrentOutfit() const {
    if (currentPreset >= 0 && currentPreset < static_cast<int32_t>(outfitPresets.size())) return &outfitPresets[currentPreset];
    engine::Log::Warning("No outfit preset " + std::to_string(currentPreset) + " (" +
                         std::to_string(outfitPresets.size()) + " presets)");
    return nullptr;
}

void OutfitManager::ClearModel(IOutfitLimbsHolder& holder) {
    for (engine::Transform* point : holder.GetLimbs()) {
        if (!point) continue;
        // The previous outfit may have hidden this sprite. Showing it again lets limbs that the
        // next preset does not mention keep their own look.
        ShowOwnSprite(point, true);
        for (auto& child : point->Owner().Children())
            if (!child->GetComponent<IWeapon>()) engine::Destroy(child.get());
    }
}

void OutfitManager::LoadPreset(IOutfitLimbsHolder& holder, const OutfitPreset& preset) {
    std::vector<engine::Transform*> points = holder.GetLimbs();
    ClearModel(holder);
    for (const OutfitLimb& limb : preset.limbs) {
        // A bad limbID costs only that limb; the rest of the outfit is still built.
        if (limb.limbID < 0 || limb.limbID >= static_cast<int32_t>(points.size()) || !points[limb.limbID]) {
            engine::Log::Error("Outfit '" + preset.name + "': limbID " + std::to_string(limb.limbID) +
                               " is not one of the holder's " + std::to_string(points.size()) + " points; skipped");
            continue;
        }
        engine::Transform* point = points[limb.limbID];
        for (size_t j = 0; j < limb.attachments.size(); ++j) {
            const Attachment& a = limb.attachments[j];
            engine::SceneObject* object = engine::Engine::Current().CreateObject("attachment_" + std::to_string(j), &point->Owner());
            object->layer = standartLimbLayer;
            object->transform.SetLocalPosition(a.localPosition);
            object->transform.SetLocalScale(a.localScale);
            object->transform.SetLocalRotation(a.localRotation);
            auto* sprite = object->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = a.sprite;
            sprite->color = a.color;
            sprite->sortingOrder = a.orderInLayer;
        }
        // Has to follow ClearModel, which shows every point's sprite. If two entries name the same
        // limbID, the attachments of both are built and the later flag wins.
        ShowOwnSprite(point, limb.useOriginalGraphics);
    }
}
