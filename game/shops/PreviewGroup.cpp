/*
 * Fills the card from an outfit. Stars and skill lines change at once through UpdateSkinInfo,
 * while the name is a separate call that runs a routine: fade out, swap the text, fade in. The
 * routine's handle and the last target name are members, so a new name can cut short a fade still
 * running.
 */
#include "game/shops/PreviewGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/shops/OutfitCanvas.h"

namespace {

constexpr float nameFadeSpeed = 5;  // per second: 0.2 s out, 0.2 s in
const engine::Color transparent{0, 0, 0, 0};

}  // namespace

void PreviewGroup::ChangeSkinNameText(const std::string& name) {
    // The text jumps to the name that was on its way, so the new fade starts from that one and not
    // from an older name.
    if (changeSkinNameTextRoutine.IsRunning()) {
        if (previewSkinName) previewSkinName->text = lastTargetSkinNameText;
        engine::StopRoutine(changeSkinNameTextRoutine);
    }
    changeSkinNameTextRoutine = engine::StartRoutine(this, changeSkinNameText(name));
}

engine::Routine PreviewGroup::changeSkinNameText(std::string name) {
    lastTargetSkinNameText = name;
    float t = 0;
    // The last step can pass 1, so the colour is clamped: at 0.05 s a frame t grows by 0.25, and
    // the fifth step gives 1.25.
    while (t <= 1) {
        t += engine::Time::DeltaTime() * nameFadeSpeed;
        if (previewSkinName)
            previewSkinName->color = engine::Color::Lerp(standartSkinNameTextColor, transparent, std::clamp(t, 0.0f, 1.0f));
        co_await engine::EndOfFrame{};
    }
    if (previewSkinName) previewSkinName->text = name;
    t = 0;
    while (t <= 1) {
        t += engine::Time::DeltaTime() * nameFadeSpeed;
        if (previewSkinName)
            previewSkinName->color = engine::Color::Lerp(transparent, standartSkinNameTextColor, std::clamp(t, 0.0f, 1.0f));
        co_await engine::EndOfFrame{};
    }
    if (previewSkinName) previewSkinName->color = standartSkinNameTextColor;
    changeSkinNameTextRoutine = {};
}

void PreviewGroup::SetStarsProgress(int32_t count) {
    // A count of 2 lights stars 0 and 1; 0 lights none, and a count above the list's size lights
    // them all.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->color = static_cast<int32_t>(i) < count ? starEnabledColor : starDisabledColor;
}

std::string PreviewGroup::SkillText(float multiplier) const {
    // Only exactly 1 gives the no-skill text: 1.004 rounds to "+ 0%".
    if (multiplier == 1) return standartNoSkillText;
    float d = (multiplier - 1) * 100;
    long percent = std::lround(std::fabs(d));
    return std::string(d > 0 ? "+ " : "- ") + std::to_string(percent) + "%";
}

void PreviewGroup::UpdateSkinSkills(const OutfitSkin& skin) {
    auto set = [this](const engine::Ref<engine::Text>& text, float m) {
        if (text) text->text = SkillText(m);
    };
    set(damageMultiplierText, skin.skinSkills.damageMultiplier);
    set(jumpForceMultiplierText, skin.skinSkills.jumpForceMultiplier);
    set(rotateForceMultiplierText, skin.skinSkills.rotateForceMultiplier);
}

void PreviewGroup::UpdateSkinInfo(const OutfitSkin& skin) {
    SetStarsProgress(skin.starsCount);
    UpdateSkinSkills(skin);
}
