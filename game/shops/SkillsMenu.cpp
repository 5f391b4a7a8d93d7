/*
 * Runs three ladders of skill levels: jump force, rotate force and blood amount. Index 0 is the
 * base, and the highest used level above it is the active one. A step changes the states in
 * memory, SaveData stores them with the active values, and UpdateIndicators redraws from them. The
 * first two ladders are paid in coins on the spot. The third is paid with a rewarded video, so its
 * new level comes later, through a callback that reloads the stored states first.
 */
#include "game/shops/SkillsMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/core/NFunc.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

using engine::Preferences;
using Nimbrel::Utils::NBFuncExt;

namespace {

constexpr float advertRequestDelay = 0.05f;
constexpr float advertResultDelay = 0.5f;
const char* const advertErrorText = "We were unable to show you advert. Try again please.";
// The level's index is appended, as in "jump_force_skills_2". Changing a key would cut players off
// from their stored levels.
const char* const jumpKey = "jump_force_skills_";
const char* const rotateKey = "rotate_force_skills_";
const char* const bloodKey = "blood_amount_skills_";

// The states are stored as plain integers, and used is also the upper limit when they are loaded.
constexpr int32_t used = static_cast<int32_t>(SkillIndicatorState::used);
constexpr int32_t unlocked = static_cast<int32_t>(SkillIndicatorState::unlocked);

// The highest index above the base whose state passes `test`; 0 when none.
template <class Test>
int32_t LastAboveBase(const std::vector<SkillPeace>& skills, Test test) {
    // The test comes before the decrement: a list of four visits 3, 2 and 1, and an empty list or
    // a lone base visits nothing.
    for (size_t i = skills.size(); i-- > 1;)
        if (test(skills[i].state)) return static_cast<int32_t>(i);
    return 0;
}

void LoadLine(std::vector<SkillPeace>& skills, const std::string& key) {
    for (size_t i = 1; i < skills.size(); ++i)  // the base keeps its authored state
        skills[i].state = std::clamp(Preferences::GetInt(key + std::to_string(i), 0), 0, used);  // a damaged file reads as a state
}

void SaveLine(const std::vector<SkillPeace>& skills, const std::string& key) {
    // The base is written too, although LoadLine starts at 1.
    for (size_t i = 0; i < skills.size(); ++i) Preferences::SetInt(key + std::to_string(i), skills[i].state);
}

// The fallback serves only a ladder without levels; with nothing bought the base's own value is
// returned.
float ActiveValue(const std::vector<SkillPeace>& skills, float fallback) {
    if (skills.empty()) return fallback;
    return skills[static_cast<size_t>(SkillsMenu::GetLastUsedSkillPeace(skills))].value;
}

// Minus on a ladder: the active level drops by one and stays owned; false at the base.
bool StepDown(std::vector<SkillPeace>& skills) {
    int32_t u = SkillsMenu::GetLastUsedSkillPeace(skills);
    if (u < 1) return false;
    // With levels 1 and 2 used, level 2 becomes unlocked and level 1 is then the highest used one,
    // hence active.
    skills[static_cast<size_t>(u)].state = unlocked;
    return true;
}

// Plus on a ladder when an owned level lies above the active one: it turns on for free.
bool StepUpOwned(std::vector<SkillPeace>& skills) {
    int32_t u = SkillsMenu::GetLastUsedSkillPeace(skills);
    // With level 1 active and level 3 the highest owned, level 2 turns on. This relies on owned
    // levels having no gaps, which holds because a purchase takes the next level up.
    if (u >= SkillsMenu::GetLastUnlockedOrUsedSkillPeace(skills)) return false;
    skills[static_cast<size_t>(u) + 1].state = used;
    return true;
}

// Also true for an empty ladder or a lone base. When it is false, the index after the active level
// is valid.
bool AtTop(const std::vector<SkillPeace>& skills) {
    return SkillsMenu::GetLastUsedSkillPeace(skills) + 1 >= static_cast<int32_t>(skills.size());
}

}  // namespace

// ---- indicators ---------------------------------------------------------------------------

void SkillIndicator::SetNextPrice(const std::string& text) {
    if (nextPrice) nextPrice->text = text;
}

void SkillIndicator::ShowSkill(const SkillShowInfo& info) {
    // Stops at the shorter list: images without a matching level keep their colour.
    for (size_t i = 0; i < skillIndicators.size() && i < info.skills.size(); ++i) {
        if (!skillIndicators[i]) continue;
        switch (info.skills[i]) {
            case SkillIndicatorState::used: skillIndicators[i]->color = usedSkillColor; break;
            case SkillIndicatorState::unlocked: skillIndicators[i]->color = unlockedSkillColor; break;
            default: skillIndicators[i]->color = lockedSkillColor; break;
        }
    }
}

void HealthbarIndicator::SetNextPrice(const std::string& text) {
    // This must stay the same word that ShowLine sends. The price itself is not shown here;
    // anything but that word brings up the video button.
    bool max = text == "MAX";
    if (maxUpgradeButton) maxUpgradeButton->SetActive(max);
    if (upgradeForVideoButton) upgradeForVideoButton->SetActive(!max);
}

void HealthbarIndicator::ShowSkill(const SkillShowInfo& info) {
    SkillIndicator::ShowSkill(info);
    // An empty ladder would divide by zero below.
    if (info.skills.empty()) return;
    auto last = [&](SkillIndicatorState state) {
        for (size_t i = info.skills.size(); i-- > 1;)
            if (info.skills[i] == state) return static_cast<float>(i);
        return 0.0f;
    };
    // The bar covers the levels up to and including the highest in that state: with five levels
    // and level 2 the highest used, 3/5 of the full width. With none above the base it shows 1/5.
    float n = static_cast<float>(info.skills.size());
    if (unlockedHealthbarProgress)
        unlockedHealthbarProgress->sizeDelta.x = unlockedHealthbarFullWidth * (last(SkillIndicatorState::unlocked) + 1) / n;
    if (usedHealthbarProgress)
        usedHealthbarProgress->sizeDelta.x = usedHealthbarFullWidth * (last(SkillIndicatorState::used) + 1) / n;
}

// ---- the panel ----------------------------------------------------------------------------

int32_t SkillsMenu::GetLastUsedSkillPeace(const std::vector<SkillPeace>& skills) {
    return LastAboveBase(skills, [](int32_t s) { return s == used; });
}

int32_t SkillsMenu::GetLastUnlockedSkillPeace(const std::vector<SkillPeace>& skills) {
    return LastAboveBase(skills, [](int32_t s) { return s == unlocked; });
}

int32_t SkillsMenu::GetLastUnlockedOrUsedSkillPeace(const std::vector<SkillPeace>& skills) {
    // Owned means any state above 0, the value a missing preference loads as.
    return LastAboveBase(skills, [](int32_t s) { return s > 0; });
}

void SkillsMenu::OnEnable() {
    // The states must be loaded before they are drawn.
    LoadData();
    UpdateIndicators();
}

void SkillsMenu::FadeAlpha(bool inOrOut) {
    // Authored under the HUD, which hides itself while a shop is open: the panel stands alone.
    if (inOrOut && sceneObject().Parent()) sceneObject().SetParent(nullptr, false);
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, UIFader::standartFadeOutTime, fadeExceptions);
}

void SkillsMenu::LoadData() {
    LoadLine(jumpForceSkills, jumpKey);
    LoadLine(rotateForceSkills, rotateKey);
    LoadLine(bloodAmountSkills, bloodKey);
}

void SkillsMenu::SaveData() {
    SaveLine(jumpForceSkills, jumpKey);
    SaveLine(rotateForceSkills, rotateKey);
    SaveLine(bloodAmountSkills, bloodKey);
    // The active values are stored beside the states, so reading one takes no search through a
    // ladder. They are derived anew on each save and must not be edited separately.
    Preferences::SetFloat("bloodAmount", ActiveValue(bloodAmountSkills, 2));
    Preferences::SetFloat("jump_force_level", ActiveValue(jumpForceSkills, 1));
    Preferences::SetFloat("rotate_force_level", ActiveValue(rotateForceSkills, 1));
    Preferences::Save();
}

void SkillsMenu::UpdateMoneyText() {
    if (moneyText) moneyText->text = std::to_string(Economy::money()) + "$";
}

void SkillsMenu::ShowLine(SkillIndicator* indicator, const std::vector<SkillPeace>& skills) {
    if (!indicator) return;
    SkillShowInfo info;
    for (const SkillPeace& s : skills) info.skills.push_back(static_cast<SkillIndicatorState>(s.state));
    indicator->ShowSkill(info);
    // The price follows the highest owned level, not the active one: with level 1 active and level
    // 3 owned, level 4's price is shown. A fully owned ladder shows "MAX" even when stepped down.
    size_t next = static_cast<size_t>(GetLastUnlockedOrUsedSkillPeace(skills)) + 1;
    indicator->SetNextPrice(next < skills.size() ? std::to_string(skills[next].price) + "$" : "MAX");
}

void SkillsMenu::UpdateIndicators() {
    UpdateMoneyText();
    ShowLine(jumpForceSkillIndicator.get(), jumpForceSkills);
    ShowLine(rotateForceSkillIndicator.get(), rotateForceSkills);
    ShowLine(bloodAmountSkillIndicator.get(), bloodAmountSkills);
}

// A step up tries three things in order: nothing at the top, then an owned level for free, and
// only then a purchase. StepUpOwned makes its change while the condition is evaluated, so
// reordering the tests would alter what is charged.
void SkillsMenu::RollCoinSkill(std::vector<SkillPeace>& skills, int32_t direction, const std::string& analyticsName) {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    if (direction < 0) {
        if (!StepDown(skills)) engine::Log::Info("CAN'T PERFORM ACTION");
    } else if (direction > 0 && !AtTop(skills) && !StepUpOwned(skills)) {
        // The active level is the highest owned one here, so the next one has yet to be bought and
        // its index is in range.
        size_t next = static_cast<size_t>(GetLastUsedSkillPeace(skills)) + 1;
        SkillPeace& level = skills[next];
        // With too few coins the ladder stays as it is and is only saved and redrawn.
        if (Economy::money() >= level.price) {
            SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
            level.state = used;
            Economy::money(Economy::money() - level.price);
            // The event carries the level's index: buying jump level 2 reports "Force_2".
            if (NAnalytics::inst)
                NAnalytics::inst->OnCoinsSpend(level.price, MoneySpendType::BuyUpgrade, analyticsName + std::to_string(next));
            UpdateMoneyText();
        }
    }
    SaveData();
    UpdateIndicators();
}

void SkillsMenu::RollForceSkill(int32_t direction) { RollCoinSkill(jumpForceSkills, direction, "Force_"); }

void SkillsMenu::RollRotateSkill(int32_t direction) { RollCoinSkill(rotateForceSkills, direction, "Rotate_"); }

void SkillsMenu::RollBloodSkill(int32_t direction) {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    if (direction < 0) {
        StepDown(bloodAmountSkills);  // silent at the base
    } else if (direction > 0 && !AtTop(bloodAmountSkills) && !StepUpOwned(bloodAmountSkills)) {
        // The request only starts here: the save and redraw below run before any answer and leave
        // the new level out.
        NBFuncExt::Wait(
            this,
            [this] {
                // Without an ad manager the request takes the same path as a failed video, so the
                // player still gets the error message.
                if (!AdManager::instance) {
                    RollBloodSkillCallback(RewardedResult::failed);
                    return;
                }
                RewardedParams params;
                // The answer may come after the panel is gone, so the callback holds a reference
                // and tests it instead of using this directly.
                params.callback = [self = engine::Ref<SkillsMenu>(this)](RewardedResult result) {
                    if (self) self->RollBloodSkillCallback(result);
                };
                AdManager::instance->ShowRewarded(std::move(params));
            },
            advertRequestDelay);
    }
    SaveData();
    UpdateIndicators();
}

void SkillsMenu::RollBloodSkillCallback(RewardedResult result) {
    NBFuncExt::WaitRealtime(
        this,
        [this, result] {
            // Only a completed video gives the level. Any other result opens the error window, or
            // goes to the log when there is no window controller.
            if (result == RewardedResult::complete) RollBloodSkillCodeNoAds(1);
            else if (DialogWindowsController::instance) DialogWindowsController::instance->CreateDefaultErrorWindow(advertErrorText);
            else engine::Log::Warning(advertErrorText);
        },
        advertResultDelay);
}

void SkillsMenu::RollBloodSkillCodeNoAds(int32_t direction) {
    // A step taken while the video ran has been saved already, so reloading keeps it.
    LoadData();  // the stored states are authoritative
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    if (direction < 0) {
        // Works on the ladder as it stands now: if an owned level lies above the active one, that
        // level turns on, and otherwise the next one is granted.
        StepDown(bloodAmountSkills);
    } else if (direction > 0 && !AtTop(bloodAmountSkills) && !StepUpOwned(bloodAmountSkills)) {
        SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
        bloodAmountSkills[static_cast<size_t>(GetLastUsedSkillPeace(bloodAmountSkills)) + 1].state = used;
    }
    SaveData();
    UpdateIndicators();
}

int32_t SkillsMenu::GetNotificationValue() {
    // Loads for itself, so the count does not depend on the panel having been enabled.
    LoadData();
    auto affordable = [](const std::vector<SkillPeace>& skills, int32_t maxUpgrade) {
        int32_t k = GetLastUnlockedOrUsedSkillPeace(skills);
        size_t next = static_cast<size_t>(k) + 1;
        // Counts a ladder when its next level exists, lies within the upgrade limit and can be
        // paid: with a limit of 5, level 3 may still lead to level 4, but level 4 leads no
        // further.
        return k < maxUpgrade - 1 && next < skills.size() && Economy::money() >= skills[next].price ? 1 : 0;
    };
    // The result is 0 to 2. Both ladders are checked against the full balance, so 2 does not mean
    // that the coins cover both. The blood ladder is left out, as it costs no coins.
    return affordable(jumpForceSkills, jumpForceMaxUpgrade) + affordable(rotateForceSkills, rotateForceMaxUpgrade);
}

void SkillsMenu::Close() {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    // Nothing needs saving here, since each step has already stored its states.
    FadeAlpha(false);
    if (GameCanvas::instance) GameCanvas::instance->FadeAlpha(true);
}
