/*
 * Describes outfits as nested data, a preset owning its limbs and a limb owning its attachments,
 * and declares the component that picks a preset by index and applies it. The holder is passed in
 * at each call, so one manager can dress several figures. CurrentOutfit returns a pointer into
 * outfitPresets, which holds only as long as that vector is not changed.
 */
#pragma once
// Outfits: presets of sprite attachments per limb, built onto a limb holder (the animated figure,
// the ragdoll, the shop preview), replacing what the previous outfit built there.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"

struct Attachment {
    glm::vec3 localPosition{0};
    // The w component comes first, so this is the identity rotation.
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1};
    engine::Color color;
    // Copies of an attachment share this sprite, as do the renderers built from it.
    std::shared_ptr<engine::Sprite> sprite;
    int32_t orderInLayer = 0;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("localPosition", &Attachment::localPosition).Add("localRotation", &Attachment::localRotation);
        f.Add("localScale", &Attachment::localScale).Add("color", &Attachment::color);
        f.Add("sprite", &Attachment::sprite).Add("orderInLayer", &Attachment::orderInLayer);
    }
};

struct OutfitLimb {
    // Zero-based position in the holder's GetLimbs list, so presets depend on the order of that
    // list.
    int32_t limbID = 0;
    std::vector<Attachment> attachments;
    // False hides the limb's own sprite, leaving just the attachments to be seen.
    bool useOriginalGraphics = true;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("limbID", &OutfitLimb::limbID).Add("attachments", &OutfitLimb::attachments);
        f.Add("useOriginalGraphics", &OutfitLimb::useOriginalGraphics);
    }
};

struct OutfitPreset {
    std::string name;
    int32_t price = 0;
    std::vector<OutfitLimb> limbs;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("name", &OutfitPreset::name).Add("price", &OutfitPreset::price).Add("limbs", &OutfitPreset::limbs);
    }
};

class OutfitManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> limbsHolderGO;
    std::vector<OutfitPreset> outfitPresets;
    // Not listed in Fields: OnCreate fills it from the preference "current_skin", and it may lie
    // outside outfitPresets.
    int32_t currentPreset = 0;
    int32_t standartLimbLayer = 0;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("limbsHolderGO", &OutfitManager::limbsHolderGO).Add("outfitPresets", &OutfitManager::outfitPresets);
        f.Add("standartLimbLayer", &OutfitManager::standartLimbLayer);
    }

    // The IOutfitLimbsHolder on limbsHolderGO, or null.
    IOutfitLimbsHolder* limbsHolder() const;
    // The worn preset; null (after a warning) when currentPreset names none.
    const OutfitPreset* CurrentOutfit() const;

    // Clears the holder first, so loading the same preset twice does not double its attachments.
    void LoadPreset(IOutfitLimbsHolder& holder, const OutfitPreset& preset);
    void ClearModel(IOutfitLimbsHolder& holder);

    void OnCreate() override;
};
