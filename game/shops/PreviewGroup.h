/*
 * Keeps the card's widgets, colours and the state of its name fade. An outfit's stars and skills
 * arrive together through UpdateSkinInfo; its name is set by ChangeSkinNameText, which owns the
 * running routine.
 */
#pragma once
// The outfit panel's card of the shown outfit: its name (changed with a short fade through
// transparent), its stars and its three skill bonuses.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shops/SkinSolver.h"

// The methods take the outfit by reference only, so this header does not need OutfitCanvas.h.
struct OutfitSkin;

class PreviewGroup : public engine::Component {
public:
    engine::Ref<engine::Text> previewSkinName;
    // The name the latest fade leads to; it is put up at once if another fade interrupts.
    std::string lastTargetSkinNameText;
    engine::RoutineHandle changeSkinNameTextRoutine;
    // The name's colour at rest: both halves of the fade run between it and transparent.
    engine::Color standartSkinNameTextColor{1, 1, 1, 1};
    std::vector<engine::Ref<engine::Image>> stars;
    engine::Color starDisabledColor{1, 1, 1, 0.25f};
    engine::Color starEnabledColor{1, 0.8f, 0.2f, 1};
    engine::Ref<engine::Text> damageMultiplierText, jumpForceMultiplierText, rotateForceMultiplierText;
    std::string standartNoSkillText = "none";

    void ChangeSkinNameText(const std::string& name);
    void SetStarsProgress(int32_t count);
    void UpdateSkinSkills(const OutfitSkin& skin);
    void UpdateSkinInfo(const OutfitSkin& skin);

    // "+ 25%" for 1.25, "- 10%" for 0.9, the no-skill text for 1.
    std::string SkillText(float multiplier) const;

    // The last target name and the routine handle are not listed: they are state of a running
    // fade, not authored data.
    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("previewSkinName", &PreviewGroup::previewSkinName)
            .Add("standartSkinNameTextColor", &PreviewGroup::standartSkinNameTextColor)
            .Add("stars", &PreviewGroup::stars)
            .Add("starDisabledColor", &PreviewGroup::starDisabledColor)
            .Add("starEnabledColor", &PreviewGroup::starEnabledColor)
            .Add("damageMultiplierText", &PreviewGroup::damageMultiplierText)
            .Add("jumpForceMultiplierText", &PreviewGroup::jumpForceMultiplierText)
            .Add("rotateForceMultiplierText", &PreviewGroup::rotateForceMultiplierText)
            .Add("standartNoSkillText", &PreviewGroup::standartNoSkillText);
    }

private:
    // Takes the name by value: the routine goes on after its caller has returned, when a reference
    // could dangle.
    engine::Routine changeSkinNameText(std::string name);
};
