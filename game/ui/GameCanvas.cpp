/*
 * Connects the level's HUD to the game: button handlers act on the level controller, the player
 * and the shops, while display methods show saved preferences and live counts. A throw goes from
 * GetStartButtonPress to StartGame, and LevelReset puts the controls back for the next try. Each
 * frame OnUpdate applies the held rotation, judges whether the thrown figure has come to rest or
 * fallen, and drives the restart button's pulse through restartButtonIsShining. The advert
 * handlers share RequestRewarded, which grants their reward only after a completed advert.
 */
#include "game/ui/GameCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/core/GameController.h"
#include "game/core/KillerGC.h"
#include "game/core/NFunc.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/SARLimb.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/services/ads/AdManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameEndMenu.h"
#include "game/ui/INotificationValuable.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/PanelFade.h"
#include "game/ui/RandomCoins.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/StartButton.h"
#include "game/ui/StuntHotkeyButton.h"
#include "game/ui/UIFader.h"

using engine::Preferences;
using Nimbrel::Utils::NBFuncExt;

namespace {

// The stunt the player put in hotkey slot i, or "" for an empty slot.
std::string SlotStunt(size_t i) { return Preferences::GetString("inventory_" + std::to_string(i), ""); }

// Holds 0 for the coin roll button or 1 for the blood upgrade button; ConfigureOnStart flips it.
const char* const adButtonKey = "adMenuButtonID";
constexpr float loadingScreenDelay = 0.5f;
constexpr float startButtonHideDelay = 0.5f;
constexpr float endMenuDelay = 2;
constexpr float rewardedRequestDelay = 0.05f;
constexpr float bloodUpgradeDelay = 0.5f;
const char* const advertErrorText = "We were unable to show you advert. Try again please.";

// Without a dialog controller in the scene the message goes to the log instead of the screen.
void ShowAdvertError() {
    if (DialogWindowsController::instance) DialogWindowsController::instance->CreateDefaultErrorWindow(advertErrorText);
    else engine::Log::Warning(advertErrorText);
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void GameCanvas::OnCreate() {
    ConfigureOnStart();
    instance = this;
    NBFuncExt::Wait(this, [this] { FadeLoadingScreen(false); }, loadingScreenDelay);
}

// Applies the stored choice, then saves the other one. A stored 0 shows the coin roll button and
// leaves 1 behind, which is what the next read of the key, in OnEnable, LevelReset or the next
// level, acts on.
void GameCanvas::ConfigureOnStart() {
    int32_t a = Preferences::GetInt(adButtonKey, 0);
    CheckAdButtons(a);
    Preferences::SetInt(adButtonKey, a == 0 ? 1 : 0);
    Preferences::Save();
}

// Balance, badge counts and stunt choice may all have changed while the HUD was disabled, so they
// are read again here.
void GameCanvas::OnEnable() {
    UpdateMoneyText();
    UpdateNotifications();
    UpdateDefaultStuntFrame();
    CheckAdButtons(Preferences::GetInt(adButtonKey, 0));
}

void GameCanvas::OnStart() {
    KeyEventHandler::instance();  // the back key works from the level's first frame
    GameController* controller = GameController::instance.get();
    // The count starts from the killer level's enemy list; in other game types the whole group is
    // hidden.
    if (controller && controller->GetGameType() == GameType::killer && KillerGC::killerInstance)
        SetLeftEnemiesCount(static_cast<int32_t>(KillerGC::killerInstance->enemies.size()));
    else
        SetActive(enemiesLeftGroup, false);
    if (controller) SetResetsCount(controller->levelResetsCount);
}

void GameCanvas::OnUpdate() {
    // The direction stays at -1 or 1 while a rotate button is held, so the torque is added again
    // every frame until release sets it to 0.
    if (controllerDirection != 0)
        if (SARSystem::SARActor* ragdoll = PlayerRagdoll())
            ragdoll->AddControllTorque(static_cast<float>(controllerDirection));
    // The cue is judged before the shine is drawn, so a cue raised in this frame starts to pulse
    // in the same frame.
    UpdateFailedThrowCue();
    UpdateRestartShine();
}

void GameCanvas::UpdateFailedThrowCue() {
    // A paused scene neither counts as rest nor clears the rest counted so far.
    if (engine::Engine::Current().ScenePaused()) return;
    GameController* controller = GameController::instance.get();
    SARSystem::SARActor* ragdoll = PlayerRagdoll();
    SARSystem::SARLimb* torso = ragdoll ? ragdoll->GetLimb("spine0") : nullptr;
    // Outside the main state both measurements are dropped, so the next throw takes its height and
    // resting spot afresh.
    if (!controller || controller->gameState != GameState::main || !torso) {
        restSeconds = 0;
        throwHeight.reset();
        return;
    }
    glm::vec3 at = torso->transform().Position();
    // The reference is the torso's height in the first frame measured, not the highest point of
    // the flight.
    if (!throwHeight) throwHeight = at.y;
    // A throw begun at height 30 with a depth of 25 raises the cue once the torso is below 5. A
    // state of 1 is left alone, so the button gets its plain colour back first.
    if (at.y < *throwHeight - fallDepthBeforeCue && restartButtonIsShining == 0) restartButtonIsShining = 2;
    // An active ragdoll on the ground never quite stops: lying still is staying near one spot.
    if (restSeconds == 0 || glm::distance(at, restPosition) > restRadius) {
        // The spot stays fixed while the torso is within the radius, so slow drift adds up and in
        // the end restarts the count; comparing with the previous frame would miss it. A count of
        // 0 marks a new measurement, when the old spot means nothing.
        restPosition = at;
        restSeconds = 0;
    }
    restSeconds += engine::Time::DeltaTime();
    if (restSeconds >= restSecondsBeforeCue && restartButtonIsShining == 0) restartButtonIsShining = 2;
}

// Null when there is no player or the player has no figure, so callers must check before use.
SARSystem::SARActor* GameCanvas::PlayerRagdoll() const {
    return PlayerController::instance ? PlayerController::instance->stickmanPhysics.get() : nullptr;
}

// Acts on restartButtonIsShining: 0 leaves the button alone, 1 restores white once and goes back
// to 0, 2 pulses until LevelReset turns it into 1.
void GameCanvas::UpdateRestartShine() {
    if (!restartButtonImage) return;
    if (restartButtonIsShining == 1) {
        restartButtonImage->color = engine::Color{1, 1, 1, 1};
        restartButtonIsShining = 0;
    } else if (restartButtonIsShining == 2) {
        // The sine is moved from -1..1 to 0..1 and scaled to 0..0.3, so the button goes from white
        // to at most 30% of the yellow. At 6 radians per second one pulse takes about 1.05 s of
        // game time.
        float k = std::clamp(0.3f * (0.5f + 0.5f * static_cast<float>(std::sin(6 * engine::Time::GameTime()))), 0.0f, 1.0f);
        restartButtonImage->color = engine::Color::Lerp(engine::Color{1, 1, 1, 1}, engine::Color::FromBytes(255, 235, 4), k);
    }
}

// ---- fades --------------------------------------------------------------------------------

void GameCanvas::FadeAlpha(bool inOrOut) {
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, 0.1f, fadeExceptions);
}

void GameCanvas::FadeInGameGroup(bool inOrOut) {
    FadePanel(inGameGroup.get(), inOrOut, UIFader::standartFadeInTime, 0.1f, fadeExceptions);
}

void GameCanvas::FadeCoinsRandomAlpha(bool inOrOut) {
    FadePanel(coinsRandomizer ? &coinsRandomizer->sceneObject() : nullptr, inOrOut, 0.4f, 0.5f);
}

void GameCanvas::FadeInBeforeStartControlls(bool inOrOut) {
    FadePanel(beforeStartControlls.get(), inOrOut, 0.3f, 0.3f, fadeExceptions);
}

void GameCanvas::FadeLoadingScreen(bool inOrOut) {
    // The end menu makes way, or its texts would show through the loading screen's fade.
    if (inOrOut && gameEndMenu && gameEndMenu->sceneObject().ActiveInHierarchy()) gameEndMenu->FadeAlpha(false);
    FadePanel(loadingScreen.get(), inOrOut, 0.3f, 0.3f);
}

// ---- displays -----------------------------------------------------------------------------

void GameCanvas::CheckAdButtons(int32_t adButton) {
    if (adButton == 1) {
        // Once blood_amount_skills_4 is non-zero, a value of 1 changes neither button, and both
        // stay as the scene or the last call left them.
        if (Preferences::GetInt("blood_amount_skills_4", 0) == 0) {
            SetActive(coinsRandomizerButton, false);
            SetActive(bloodUpgradeButton, true);
        }
    } else if (adButton == 0) {
        SetActive(coinsRandomizerButton, true);
        SetActive(bloodUpgradeButton, false);
    }
}

void GameCanvas::UpdateMoneyText() {
    if (moneyText) moneyText->text = std::to_string(Economy::money()) + "$";
}

void GameCanvas::UpdateNotifications() {
    for (const MenuItemNotification& n : notifications) {
        auto* valuable = n.notificationValuableGO ? n.notificationValuableGO->GetComponent<INotificationValuable>() : nullptr;
        // A badge without a value source is skipped and keeps its present state, and the remaining
        // badges are still updated.
        if (!valuable) {
            engine::Log::Warning("A HUD badge has no count to show");
            continue;
        }
        int32_t v = valuable->GetNotificationValue();
        // Zero or a negative count hides the badge, so its text is only written when it will be
        // seen.
        SetActive(n.root, v > 0);
        if (v > 0 && n.notificationText) n.notificationText->text = std::to_string(v);
    }
}

// A count of -1 means there is nothing to count and hides the group; 0 is a real count and stays
// visible.
void GameCanvas::SetLeftEnemiesCount(int32_t enemies) {
    SetActive(enemiesLeftGroup, enemies != -1);
    if (enemies != -1 && enemiesLeftText) enemiesLeftText->text = std::to_string(enemies);
}

void GameCanvas::SetResetsCount(int32_t resets) {
    if (resetsCountText) resetsCountText->text = std::to_string(resets);
}

// ---- default stunt ------------------------------------------------------------------------

void GameCanvas::UpdateDefaultStuntFrame() {
    // The hint depends on the slots and not on the default stunt, so it is refreshed before the
    // early return below.
    UpdateStuntHint();
    std::string d = Preferences::GetString("default_stunt", "");
    if (d.empty()) {
        ActivateDefaultStuntFrame(false);
        return;
    }
    // The search does not stop at the first match: with the stunt in slots 1 and 3, the frames end
    // up on slot 3.
    for (size_t i = 0; i < stuntHotkeys.size(); ++i)
        if (SlotStunt(i) == d)
            ActivateDefaultStuntFrame(true, static_cast<int32_t>(i));
}

// Looks at as many saved slots as the HUD has hotkeys; one filled slot is enough to show the hint.
void GameCanvas::UpdateStuntHint() {
    bool anyStunt = false;
    for (size_t i = 0; i < stuntHotkeys.size(); ++i)
        anyStunt = anyStunt || !SlotStunt(i).empty();
    SetActive(stuntHint, anyStunt);
}

void GameCanvas::ActivateDefaultStuntFrame(bool active, int32_t hotkeyID) {
    engine::RectTransform* hotkeyRect = nullptr;
    // An id outside the list, such as the default -1, or an empty hotkey entry leaves the frames
    // where they are, though they are still switched on or off.
    if (active && hotkeyID >= 0 && hotkeyID < static_cast<int32_t>(stuntHotkeys.size()) && stuntHotkeys[hotkeyID])
        hotkeyRect = stuntHotkeys[hotkeyID]->sceneObject().GetComponent<engine::RectTransform>();
    for (const auto& frame : defaultStuntFrame) {
        if (!frame) continue;
        frame->sceneObject().SetActive(active);
        if (active && hotkeyRect) frame->anchoredPosition = hotkeyRect->anchoredPosition;
    }
}

// Works as a toggle: choosing the stunt that is already the default clears it.
void GameCanvas::SetDefaultStunt(const std::string& stuntName, StuntHotkeyButton*) {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    std::string chosen = Preferences::GetString("default_stunt", "") == stuntName ? "" : stuntName;
    Preferences::SetString("default_stunt", chosen);
    // Reads the preference back, so it must come after SetString.
    UpdateDefaultStuntFrame();
    Preferences::Save();
}

// ---- starting and restarting --------------------------------------------------------------

void GameCanvas::GetStartButtonPress(float forcePercent) {
    // A saved level of 3 with forcePercent 0.5 gives 1.5. This and the torque power are set before
    // StartGame hands over to the controller.
    jumpForcePercent = Preferences::GetFloatInRange("jump_force_level", 1, 0, 100) * forcePercent;
    if (SARSystem::SARActor* ragdoll = PlayerRagdoll())
        ragdoll->additionalTorquePower = Preferences::GetFloatInRange("rotate_force_level", 1, 0, 100);
    if (startButton) startButton->canStart = false;
    // The handle is kept so that LevelReset can stop the hide while it is still waiting.
    hideStartButtonRoutine = engine::StartRoutine(this, HideStartButtonLater(startButtonHideDelay));
    StartGame();
}

engine::Routine GameCanvas::HideStartButtonLater(float delay) {
    co_await engine::WaitSeconds{delay};
    if (startRunMaskImage) startRunMaskImage->fillAmount = 0;
    if (startButton) startButton->sceneObject().SetActive(false);
}

void GameCanvas::StartGame() {
    GameController* controller = GameController::instance.get();
    // Only a level still waiting to start can be started, so a repeated call does not fade the
    // controls or swap the button groups again.
    if (!controller || controller->gameState != GameState::beforeStart) return;
    controller->StartGame();
    FadeInBeforeStartControlls(false);
    SetActive(restartButtonGroup, true);
    SetActive(menuButtonGroup, false);
}

void GameCanvas::RestartLevelButtonAction() {
    GameController* controller = GameController::instance.get();
    if (!controller) return;
    // Before the throw there is nothing to restart, so the same action opens the pause menu.
    if (controller->gameState == GameState::beforeStart) {
        ShowPauseMenu();
        return;
    }
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    controller->RestartLevel();
}

void GameCanvas::ShowPauseMenu() {
    if (!settingsMenu) {
        engine::Log::Warning("The HUD has no settings menu");
        return;
    }
    // Replaces the current holder without remembering it, unlike a dialog's BackKeyClaim.
    KeyEventHandler::instance()->currentCloseHandler = settingsMenu.get();
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    settingsMenu->sceneObject().SetActive(true);
}

void GameCanvas::BackKeyWithNothingOpen() {
    GameController* controller = GameController::instance.get();
    // The menu opens both before the start and during the throw; once the level has ended the key
    // does nothing here.
    if (controller && controller->gameState != GameState::ended) ShowPauseMenu();
}

void GameCanvas::ShowUngrabButton(bool show) { SetActive(ungrabButton, show); }

void GameCanvas::Ungrab() {
    if (PlayerController::instance) PlayerController::instance->Ungrab();
}

void GameCanvas::ForceJump() {
    if (!StickmanLaunchPad::instance) return;
    // The button is hidden before the jump, so one press gives one jump. Without a launch pad it
    // stays as it is.
    SetActive(forceJumpButton, false);
    StickmanLaunchPad::instance->JumpStickman();
}

// ---- shops --------------------------------------------------------------------------------

// The menu ids the tutorial knows the shops by.
void GameCanvas::OpenWeaponMenu(bool) { OpenShop(weaponMenu, 0); }
void GameCanvas::OpenStuntsMenu(bool) { OpenShop(stuntsPurchaser, 1); }
void GameCanvas::OpenSkillsMenu(bool) { OpenShop(skillsMenu, 2); }
void GameCanvas::OpenOutfitMenu(bool) { OpenShop(outfitMenu, 3); }

void GameCanvas::OpenShop(const engine::Ref<engine::Component>& shop, int32_t menuID) {
    // The cast gives null both for an unset shop and for a component that cannot fade, so one
    // check covers both.
    auto* fadable = dynamic_cast<IUIFadable*>(shop.get());
    if (!fadable) {
        engine::Log::Warning("The HUD has no such shop");
        return;
    }
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    ShowShop(*fadable, shop.get());
    if (TutorialManager::instance) TutorialManager::instance->OnCanvasMenuOpened(menuID);
}

void GameCanvas::ShowShop(IUIFadable& fadable, engine::Component* shop) {
    // A shop that is not a close handler leaves the back key with its current holder.
    if (auto* closable = dynamic_cast<ICloseEventHandler*>(shop))
        KeyEventHandler::instance()->currentCloseHandler = closable;
    fadable.FadeAlpha(true);
    // This is the HUD's own fade: it goes out while the shop comes in.
    FadeAlpha(false);
}

// ---- rewarded adverts ---------------------------------------------------------------------

void GameCanvas::RequestRewarded(std::function<void()> onComplete) {
    // The wait runs on real time, so it also ends while game time is stopped.
    NBFuncExt::WaitRealtime(
        this,
        [this, onComplete] {
            // A scene without an advert manager is reported to the player in the same way as an
            // advert that did not complete.
            if (!AdManager::instance) {
                ShowAdvertError();
                return;
            }
            RewardedParams params;
            // The result may arrive after the level has been unloaded, so the callback holds a Ref
            // that it can test. The test also protects onComplete, since the handlers for coins
            // and blood capture a plain this.
            params.callback = [hud = engine::Ref<GameCanvas>(this), onComplete](RewardedResult result) {
                if (!hud) return;  // the level is gone
                if (result == RewardedResult::complete) onComplete();
                else ShowAdvertError();
            };
            AdManager::instance->ShowRewarded(std::move(params));
        },
        rewardedRequestDelay);
}

void GameCanvas::ShowVideoAdForCoins() {
    RequestRewarded([this] {
        if (!coinsRandomizer) {
            engine::Log::Warning("The HUD has no coin roll");
            return;
        }
        FadeCoinsRandomAlpha(true);
        engine::StartRoutine(coinsRandomizer.get(), coinsRandomizer->randomizeCoins());
    });
}

void GameCanvas::ShowVideoAdForBlood() {
    RequestRewarded([this] {
        // A second real-time wait, begun once the advert has completed, holds back the skills menu
        // for another half second.
        NBFuncExt::WaitRealtime(
            this,
            [this] {
                auto* skills = dynamic_cast<IUIFadable*>(skillsMenu.get());
                if (!skills) {
                    engine::Log::Warning("The HUD has no skills menu for the blood upgrade");
                    return;
                }
                ShowShop(*skills, skillsMenu.get());
                // The menu is known here only as a Component, so the roll is requested by message
                // name, after the menu has been shown.
                engine::SendMessage(skillsMenu->sceneObject(), "RollBloodSkillCodeNoAds", 1);
            },
            bloodUpgradeDelay);
    });
}

void GameCanvas::ShowVideoAdForLevelComplete() {
    // Captures nothing from the HUD: the controller is looked up when the advert completes, and
    // without one nothing is won.
    RequestRewarded([] {
        if (GameController::instance) GameController::instance->SkipWin();
    });
}

// ---- end of the level ---------------------------------------------------------------------

void GameCanvas::OpenGameEndMenu(bool open, int32_t reward, bool firstPass) {
    // The 2 s real-time wait applies to closing as well. Closing only switches the menu off; the
    // in-game group is not faded back in here.
    NBFuncExt::WaitRealtime(
        this,
        [this, open, reward, firstPass] {
            if (!gameEndMenu) {
                engine::Log::Warning("The HUD has no end menu");
                return;
            }
            gameEndMenu->sceneObject().SetActive(open);
            if (!open) return;
            FadeInGameGroup(false);
            // The menu's object is active before it is initialised with the reward.
            gameEndMenu->Initialize(reward, firstPass);
        },
        endMenuDelay);
}

void GameCanvas::LevelReset() {
    // Goes to 1 and not straight to 0, or the button would keep the tint it had in the middle of a
    // pulse.
    if (restartButtonIsShining == 2) restartButtonIsShining = 1;
    // Makes the next measured frame take a new resting spot; the throw height is cleared by
    // UpdateFailedThrowCue once the level leaves the main state.
    restSeconds = 0;
    // A reset right after the start must not have the button hidden behind it.
    engine::StopRoutine(hideStartButtonRoutine);
    CheckAdButtons(Preferences::GetInt(adButtonKey, 0));
    if (startButton) startButton->LevelReset();
    if (GameController::instance) SetResetsCount(GameController::instance->levelResetsCount);
    UpdateDefaultStuntFrame();
    SetActive(restartButtonGroup, false);
    SetActive(menuButtonGroup, true);
    FadeInBeforeStartControlls(true);
    if (startButton) {
        // The delayed hide may already have run, so the button is switched on again, and canStart
        // undoes the lock set by the last press.
        startButton->sceneObject().SetActive(true);
        startButton->canStart = true;
    }
    SetActive(forceJumpButton, false);
    // Normally the delayed hide empties the mask, but it may have been stopped above before it got
    // there.
    if (startRunMaskImage) startRunMaskImage->fillAmount = 0;
}
