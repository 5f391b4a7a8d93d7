#pragma once
// The level's HUD and the hub through which the player acts on the level: balance, reset
// budget, enemies left, the start button and stunt hotkeys, rotate, force-jump and ungrab
// buttons, restart and menu, the shop and advert buttons, the loading screen and the menus
// at the end of the level.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ILevelResetable.h"
#include "game/ui/IUIFadable.h"

namespace SARSystem {
class SARActor;
}
class GameEndMenu;
class RandomCoins;
class SettingsMenu;
class StartButton;
class StuntHotkeyButton;

// A badge on a HUD menu button with the count its panel reports.
struct MenuItemNotification {
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::Text> notificationText;
    engine::Ref<engine::SceneObject> notificationValuableGO;  // carries an INotificationValuable

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("root", &MenuItemNotification::root)
            .Add("notificationText", &MenuItemNotification::notificationText)
            .Add("notificationValuableGO", &MenuItemNotification::notificationValuableGO);
    }
};

class GameCanvas : public engine::Component, public IUIFadable, public ILevelResetable {
public:
    static inline engine::Ref<GameCanvas> instance;

    // The shop panels: components that fade (IUIFadable) and close on the back key.
    engine::Ref<engine::Component> stuntsPurchaser, weaponMenu, outfitMenu, skillsMenu;
    engine::Ref<RandomCoins> coinsRandomizer;
    engine::Ref<SettingsMenu> settingsMenu;
    engine::Ref<GameEndMenu> gameEndMenu;
    engine::Ref<StartButton> startButton;

    engine::Ref<engine::SceneObject> inGameGroup;
    engine::Ref<engine::SceneObject> loadingScreen;
    engine::Ref<engine::SceneObject> ungrabButton;
    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::Text> resetsCountText;
    engine::Ref<engine::Text> enemiesLeftText;
    engine::Ref<engine::SceneObject> enemiesLeftGroup;
    engine::Ref<engine::SceneObject> restartButtonGroup;
    engine::Ref<engine::SceneObject> menuButtonGroup;
    engine::Ref<engine::SceneObject> beforeStartControlls;
    engine::Ref<engine::SceneObject> rotateLeftButton, rotateRightButton;
    engine::Ref<engine::SceneObject> forceJumpButton;
    engine::Ref<engine::Image> startRunMaskImage;  // may be absent
    engine::Ref<engine::Image> restartButtonImage;
    engine::Ref<engine::SceneObject> levelCompleteButton, bloodUpgradeButton, coinsRandomizerButton;
    engine::Ref<engine::SceneObject> stuntsOpenButton, weaponsOpenButton, outfitOpenButton, skillsOpenButton;

    float jumpForcePercent = 0;
    std::vector<engine::Ref<StuntHotkeyButton>> stuntHotkeys;
    std::vector<engine::Ref<engine::RectTransform>> defaultStuntFrame;
    // The before-start line that asks for a stunt tap; hidden while every hotkey slot is empty.
    engine::Ref<engine::SceneObject> stuntHint;
    int32_t restartButtonIsShining = 0;
    // A thrown figure lying still this long (game seconds, its torso within restRadius metres
    // of one spot) without winning makes the restart button pulse: the try has failed. A landed
    // figure flops about where it lies, its torso rocking over a metre, for many seconds.
    float restSecondsBeforeCue = 2;
    float restRadius = 1.5f;
    // A torso this many metres below where the throw began has fallen past the level: the same cue.
    float fallDepthBeforeCue = 25;
    std::vector<MenuItemNotification> notifications;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;
    int32_t controllerDirection = 0;

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

    // IUIFadable: the whole HUD.
    void FadeAlpha(bool inOrOut) override;
    void FadeInGameGroup(bool inOrOut);
    void FadeCoinsRandomAlpha(bool inOrOut);
    void FadeInBeforeStartControlls(bool inOrOut);
    void FadeLoadingScreen(bool inOrOut);

    void CheckAdButtons(int32_t adButton);
    void UpdateMoneyText();
    void UpdateNotifications();
    void SetLeftEnemiesCount(int32_t enemies);
    void SetResetsCount(int32_t resets);

    void UpdateDefaultStuntFrame();
    void ActivateDefaultStuntFrame(bool active, int32_t hotkeyID = -1);
    void SetDefaultStunt(const std::string& stuntName, StuntHotkeyButton* hotkey);

    void GetStartButtonPress(float forcePercent);
    void StartGame();
    void RestartLevelButtonAction();
    void ShowPauseMenu();
    // The back key when no panel is open: the pause menu, while the level is played.
    void BackKeyWithNothingOpen();

    void LeftControllerPressed() { controllerDirection = -1; }
    void RightControllerPressed() { controllerDirection = 1; }
    void LeftControllerReleased() { controllerDirection = 0; }
    void RightControllerReleased() { controllerDirection = 0; }
    void ShowUngrabButton(bool show);
    void Ungrab();
    void ForceJump();

    void OpenWeaponMenu(bool open);
    void OpenStuntsMenu(bool open);
    void OpenSkillsMenu(bool open);
    void OpenOutfitMenu(bool open);

    // Rewarded adverts: a coin roll, a free blood upgrade, the level won.
    void ShowVideoAdForCoins();
    void ShowVideoAdForBlood();
    void ShowVideoAdForLevelComplete();

    void OpenGameEndMenu(bool open, int32_t reward, bool firstPass);
    void LevelReset() override;
    // The creation-time advert button flip, on demand.
    void ConfigureOnStart();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("stuntsPurchaser", &GameCanvas::stuntsPurchaser)
            .Add("weaponMenu", &GameCanvas::weaponMenu)
            .Add("outfitMenu", &GameCanvas::outfitMenu)
            .Add("skillsMenu", &GameCanvas::skillsMenu)
            .Add("coinsRandomizer", &GameCanvas::coinsRandomizer)
            .Add("settingsMenu", &GameCanvas::settingsMenu)
            .Add("gameEndMenu", &GameCanvas::gameEndMenu)
            .Add("startButton", &GameCanvas::startButton)
            .Add("inGameGroup", &GameCanvas::inGameGroup)
            .Add("loadingScreen", &GameCanvas::loadingScreen)
            .Add("ungrabButton", &GameCanvas::ungrabButton)
            .Add("moneyText", &GameCanvas::moneyText)
            .Add("resetsCountText", &GameCanvas::resetsCountText)
            .Add("enemiesLeftText", &GameCanvas::enemiesLeftText)
            .Add("enemiesLeftGroup", &GameCanvas::enemiesLeftGroup)
            .Add("restartButtonGroup", &GameCanvas::restartButtonGroup)
            .Add("menuButtonGroup", &GameCanvas::menuButtonGroup)
            .Add("beforeStartControlls", &GameCanvas::beforeStartControlls)
            .Add("rotateLeftButton", &GameCanvas::rotateLeftButton)
            .Add("rotateRightButton", &GameCanvas::rotateRightButton)
            .Add("forceJumpButton", &GameCanvas::forceJumpButton)
            .Add("startRunMaskImage", &GameCanvas::startRunMaskImage)
            .Add("restartButtonImage", &GameCanvas::restartButtonImage)
            .Add("levelCompleteButton", &GameCanvas::levelCompleteButton)
            .Add("bloodUpgradeButton", &GameCanvas::bloodUpgradeButton)
            .Add("coinsRandomizerButton", &GameCanvas::coinsRandomizerButton)
            .Add("stuntsOpenButton", &GameCanvas::stuntsOpenButton)
            .Add("weaponsOpenButton", &GameCanvas::weaponsOpenButton)
            .Add("outfitOpenButton", &GameCanvas::outfitOpenButton)
            .Add("skillsOpenButton", &GameCanvas::skillsOpenButton)
            .Add("stuntHotkeys", &GameCanvas::stuntHotkeys)
            .Add("defaultStuntFrame", &GameCanvas::defaultStuntFrame)
            .Add("stuntHint", &GameCanvas::stuntHint)
            .Add("notifications", &GameCanvas::notifications)
            .Add("fadeExceptions", &GameCanvas::fadeExceptions);
        f.Message("RestartLevelButtonAction", &GameCanvas::RestartLevelButtonAction)
            .Message("ShowPauseMenu", &GameCanvas::ShowPauseMenu)
            .Message("Ungrab", &GameCanvas::Ungrab)
            .Message("ForceJump", &GameCanvas::ForceJump)
            .Message("LeftControllerPressed", &GameCanvas::LeftControllerPressed)
            .Message("RightControllerPressed", &GameCanvas::RightControllerPressed)
            .Message("LeftControllerReleased", &GameCanvas::LeftControllerReleased)
            .Message("RightControllerReleased", &GameCanvas::RightControllerReleased)
            .Message("OpenWeaponMenu", &GameCanvas::OpenWeaponMenu)
            .Message("OpenStuntsMenu", &GameCanvas::OpenStuntsMenu)
            .Message("OpenSkillsMenu", &GameCanvas::OpenSkillsMenu)
            .Message("OpenOutfitMenu", &GameCanvas::OpenOutfitMenu)
            .Message("ShowVideoAdForCoins", &GameCanvas::ShowVideoAdForCoins)
            .Message("ShowVideoAdForBlood", &GameCanvas::ShowVideoAdForBlood)
            .Message("ShowVideoAdForLevelComplete", &GameCanvas::ShowVideoAdForLevelComplete);
    }

private:
    void OpenShop(const engine::Ref<engine::Component>& shop, int32_t menuID);
    // Fades the shop in over the HUD and gives it the back key.
    void ShowShop(IUIFadable& fadable, engine::Component* shop);
    // After 0.05 s of real time, a rewarded advert; onComplete runs only when it completed.
    void RequestRewarded(std::function<void()> onComplete);
    void UpdateRestartShine();
    void UpdateStuntHint();
    void UpdateFailedThrowCue();
    float restSeconds = 0;
    glm::vec3 restPosition{0};
    std::optional<float> throwHeight;
    SARSystem::SARActor* PlayerRagdoll() const;
    engine::Routine HideStartButtonLater(float delay);

    engine::RoutineHandle hideStartButtonRoutine;
};
