#pragma once
// The skills panel: three ladders of levels (jump force, rotation force, blood amount). Jump and
// rotation levels are bought with coins, blood levels earned by rewarded videos; a bought level
// can be switched off and on again for free. The active level's value is stored for the launch.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/ads/AdTypes.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/INotificationValuable.h"
#include "game/ui/IUIFadable.h"

enum class SkillIndicatorState : int32_t { locked = 0, unlocked = 1, used = 2 };

// One level of a ladder.
struct SkillPeace {
    int32_t id = 0;
    int32_t state = 0;  // a SkillIndicatorState
    int32_t price = 0;  // coins; blood levels are not bought
    float value = 1;    // the level's effect

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("id", &SkillPeace::id).Add("state", &SkillPeace::state).Add("price", &SkillPeace::price).Add("value", &SkillPeace::value);
    }
};

struct SkillShowInfo {
    std::vector<SkillIndicatorState> skills;
};

// One ladder's display: an image per level coloured by its state, and the next price.
class SkillIndicator : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> skillIndicators;
    engine::Color lockedSkillColor{0.3f, 0.3f, 0.3f, 1}, unlockedSkillColor{0.6f, 0.6f, 0.6f, 1}, usedSkillColor{1, 1, 1, 1};
    engine::Ref<engine::Text> nextPrice;

    virtual void SetNextPrice(const std::string& text);
    virtual void ShowSkill(const SkillShowInfo& info);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("skillIndicators", &SkillIndicator::skillIndicators)
            .Add("lockedSkillColor", &SkillIndicator::lockedSkillColor)
            .Add("unlockedSkillColor", &SkillIndicator::unlockedSkillColor)
            .Add("usedSkillColor", &SkillIndicator::usedSkillColor)
            .Add("nextPrice", &SkillIndicator::nextPrice);
    }
};

// The blood ladder's display: two bars (owned and active) and the video or "max" button.
class HealthbarIndicator : public SkillIndicator {
public:
    engine::Ref<engine::RectTransform> unlockedHealthbarProgress;
    float unlockedHealthbarFullWidth = 0;
    engine::Ref<engine::RectTransform> usedHealthbarProgress;
    float usedHealthbarFullWidth = 0;
    engine::Ref<engine::SceneObject> maxUpgradeButton, upgradeForVideoButton;

    void SetNextPrice(const std::string& text) override;
    void ShowSkill(const SkillShowInfo& info) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        SkillIndicator::Fields(f);
        f.Add("unlockedHealthbarProgress", &HealthbarIndicator::unlockedHealthbarProgress)
            .Add("unlockedHealthbarFullWidth", &HealthbarIndicator::unlockedHealthbarFullWidth)
            .Add("usedHealthbarProgress", &HealthbarIndicator::usedHealthbarProgress)
            .Add("usedHealthbarFullWidth", &HealthbarIndicator::usedHealthbarFullWidth)
            .Add("maxUpgradeButton", &HealthbarIndicator::maxUpgradeButton)
            .Add("upgradeForVideoButton", &HealthbarIndicator::upgradeForVideoButton);
    }
};

class SkillsMenu : public engine::Component, public INotificationValuable, public ICloseEventHandler, public IUIFadable {
public:
    int32_t jumpForceMaxUpgrade = 8, rotateForceMaxUpgrade = 8, bloodAmountMaxUpgrade = 5;
    std::vector<SkillPeace> jumpForceSkills, rotateForceSkills, bloodAmountSkills;
    engine::Ref<SkillIndicator> jumpForceSkillIndicator, rotateForceSkillIndicator, bloodAmountSkillIndicator;
    engine::Ref<engine::Text> moneyText;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;

    void OnEnable() override;

    void FadeAlpha(bool inOrOut) override;
    void LoadData();
    void SaveData();
    void UpdateIndicators();
    void RollForceSkill(int32_t direction);
    void RollRotateSkill(int32_t direction);
    void RollBloodSkill(int32_t direction);
    void RollBloodSkillCallback(RewardedResult result);
    void RollBloodSkillCodeNoAds(int32_t direction);
    int32_t GetNotificationValue() override;
    void CloseEvent() override { Close(); }
    void Close();

    // U: the highest level above the base that is active; 0 when none.
    static int32_t GetLastUsedSkillPeace(const std::vector<SkillPeace>& skills);
    // The highest level above the base that is owned but switched off; 0 when none.
    static int32_t GetLastUnlockedSkillPeace(const std::vector<SkillPeace>& skills);
    // K: the highest level above the base that is owned, active or not; 0 when none.
    static int32_t GetLastUnlockedOrUsedSkillPeace(const std::vector<SkillPeace>& skills);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("jumpForceMaxUpgrade", &SkillsMenu::jumpForceMaxUpgrade)
            .Add("rotateForceMaxUpgrade", &SkillsMenu::rotateForceMaxUpgrade)
            .Add("bloodAmountMaxUpgrade", &SkillsMenu::bloodAmountMaxUpgrade)
            .Add("jumpForceSkills", &SkillsMenu::jumpForceSkills)
            .Add("rotateForceSkills", &SkillsMenu::rotateForceSkills)
            .Add("bloodAmountSkills", &SkillsMenu::bloodAmountSkills)
            .Add("jumpForceSkillIndicator", &SkillsMenu::jumpForceSkillIndicator)
            .Add("rotateForceSkillIndicator", &SkillsMenu::rotateForceSkillIndicator)
            .Add("bloodAmountSkillIndicator", &SkillsMenu::bloodAmountSkillIndicator)
            .Add("moneyText", &SkillsMenu::moneyText)
            .Add("fadeExceptions", &SkillsMenu::fadeExceptions);
        f.Message("RollForceSkill", &SkillsMenu::RollForceSkill)
            .Message("RollRotateSkill", &SkillsMenu::RollRotateSkill)
            .Message("RollBloodSkill", &SkillsMenu::RollBloodSkill)
            .Message("RollBloodSkillCodeNoAds", &SkillsMenu::RollBloodSkillCodeNoAds)
            .Message("Close", &SkillsMenu::Close);
    }

private:
    // Minus or plus on a coin-bought ladder; `analyticsName` is the level's name without its number.
    void RollCoinSkill(std::vector<SkillPeace>& skills, int32_t direction, const std::string& analyticsName);
    void ShowLine(SkillIndicator* indicator, const std::vector<SkillPeace>& skills);
    void UpdateMoneyText();
};
