/*
 * Runs the tutorial as a state machine around `state`. The bus listeners and SendTargetReach test
 * the state before they act on it, while the hooks of the menus and scene messages carry the later
 * steps. The usual path is OnStartRunning, three target contacts, a level reset,
 * OkRotationButtons, the closing of the two shops, the choice of a default stunt, a last run and
 * the reset that leads to ShowTutorialEnd. At each step Advance reports and moves on,
 * ActivateAllInteractables narrows the controls, Play shows the guide, and After or HoldTime does
 * the timing.
 */
#include "game/tutorial/TutorialManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/core/GameController.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/StickmanMotionCapture.h"
#include "game/services/ads/AdConsent.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/shops/StuntShop.h"
#include "game/tutorial/TutorialCursor.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/PanelFade.h"
#include "game/ui/StartButton.h"
#include "game/ui/StuntHotkeyButton.h"
#include "game/ui/UIFader.h"

using engine::Preferences;
using S = TutorialManager::TutorialState;

namespace {

// At 0.05, one second of game time takes twenty real seconds. All three holds use this scale.
constexpr float holdTimeScale = 0.05f;
constexpr float weaponsStepDelay = 0.5f;
constexpr float menuStepDelay = 0.6f;
constexpr float stuntUseHoldDelay = 0.1f;
constexpr float rewardDelay = 0.5f;
constexpr float endMenuFadeOut = 0.15f;
// OnCreate reads this key before it wipes the store and writes it back afterwards.
const char* const noAdsKey = "NoAds";
const char* const skipQuestion = "Are you sure you want to skip tutorial?";

// Accepts an empty reference, so a scene that leaves an overlay unwired only skips that overlay.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------

void TutorialManager::OnCreate() {
    // The tutorial always runs on a fresh profile. The advert consent answer and the no-adverts
    // flag are the player's choices, not progress: they stay (the consent form would otherwise
    // cover the first step again).
    AdConsent consent = StoredAdConsent();
    // Asked separately from the value, because a default of 0 cannot tell a stored 0 from a
    // missing key. Only a flag that was there is written back.
    bool noAds = Preferences::HasKey(noAdsKey);
    int32_t noAdsValue = Preferences::GetInt(noAdsKey, 0);
    // Whatever is to survive has to be read above this line and written again below it, before the
    // Save.
    Preferences::DeleteAll();
    // An unknown answer is not written, so the question stays open.
    if (consent != AdConsent::unknown) StoreAdConsent(consent);
    if (noAds) Preferences::SetInt(noAdsKey, noAdsValue);
    Preferences::Save();
    // Set last, so whoever finds the instance finds the store already reset.
    instance = this;
}

void TutorialManager::OnStart() {
    // Ties one of this object's methods to a bus event under a fixed uid. OnDestroy removes
    // listeners by the same uids, so a new listener has to be added in both places.
    auto listen = [this](uint32_t uid, GameEvent event, void (TutorialManager::*method)()) {
        GameEvents::RegisterEvent(GameActionInvoker(uid, event, GameAction::Bind(this, method)));
    };
    listen(GameEventUID::tutorialOnJump, GameEvent::onJump, &TutorialManager::OnJump);
    listen(GameEventUID::tutorialOnLevelReset, GameEvent::onLevelReset, &TutorialManager::OnLevelReset);
    listen(GameEventUID::tutorialOnJumpFailed, GameEvent::onJumpFailed, &TutorialManager::OnJumpFailed);
    listen(GameEventUID::tutorialOnStartRunning, GameEvent::startRunning, &TutorialManager::OnStartRunning);
    // No exceptions are given, so every Selectable of the in-game group is locked until a step
    // hands out its own controls.
    ActivateAllInteractables(false);
}

void TutorialManager::OnDestroy() {
    // The listeners are bound to this object and must not stay on the bus after it is gone.
    for (uint32_t uid : {GameEventUID::tutorialOnJump, GameEventUID::tutorialOnLevelReset,
                         GameEventUID::tutorialOnJumpFailed, GameEventUID::tutorialOnStartRunning})
        GameEvents::UnregisterEvent(uid);
    // Clears the pointer only if it is still its own: a manager created before this one was
    // destroyed has already put itself there and must stay.
    if (instance.get() == this) instance = nullptr;
}

// ---- event-bus listeners ------------------------------------------------------------------

void TutorialManager::OnStartRunning() {
    // Only two runs need preparing, the very first and the one of the default stunt step. A run
    // started in another state passes both branches.
    if (state == S::beforeStart) {
        Advance(S::firstJump);
        Play("jumpClick");
        // Both transitions are zero, so time drops at once and returns at once when OnJumpClickOK
        // sets its flag.
        HoldTime(0, 0, &TutorialManager::JumpClickBoolCheck);
        SetActive(startButtonTutorial, false);
        ActivateCursor(-1);
        MarkTarget(0, "active");
    } else if (state == S::defaultStunt) {
        Play("idle");
        ActivateCursor(-1);
        // Restarting is off during this run. OnActivateStunt allows it again once the stunt has
        // been used, and OnJumpFailed after a failed jump.
        SetUsable(restartButton, 0, false);
        // Switching the ground again on a repeated run gives the same result.
        for (const auto& o : ground1) SetActive(o, false);
        for (const auto& o : ground2) SetActive(o, true);
    }
}

void TutorialManager::OnJump() {
    SetActive(worldCursor, false);
    if (mainCanvas) mainCanvas->restartButtonIsShining = 2;
    // In the other steps a jump only makes restarting possible; the rest of this method belongs to
    // the default stunt.
    if (state != S::defaultStunt) {
        SetUsable(restartButton, 0, true);
        return;
    }
    // The first of two chained holds. It lasts until SetDefaultStuntGot sets the flag, and that
    // method then starts the second hold.
    HoldTime(0.5f, 0.5f, &TutorialManager::DefaultStuntGot);
    SetActive(defaultStuntGot, true);
}

void TutorialManager::OnJumpFailed() {
    // A failed first launch leaves only the restart button usable. If the list is empty, the
    // exception is null and matches no control, so everything is locked.
    if (state == S::firstJump) ActivateAllInteractables(false, {restartButton.empty() ? nullptr : restartButton[0]});
    SetUsable(restartButton, 0, true);
}

void TutorialManager::OnLevelReset() {
    if (mainCanvas) mainCanvas->restartButtonIsShining = 1;
    // The third target moves the state here while the figure is still in the air. The hint waits
    // for the reset, when the level is back at its start.
    if (state == S::rotationButtons) {
        ActivateAllInteractables(false, rotateButtons);
        Play("rotationButtons");
        // OnSetDefaultStunt sets this back to true once the right stunt is chosen.
        if (startButton) startButton->canStart = false;
    } else if (state == S::defaultStunt) {
        // ShowTutorialEnd moves the state to end, so a further reset matches neither branch and
        // does not pay again.
        ShowTutorialEnd();
    }
}

// ---- the launch steps ---------------------------------------------------------------------

void TutorialManager::OnJumpClickOK() {
    // Ends the hold begun in OnStartRunning. It is set before the HUD check, so time is released
    // even without a HUD.
    jumpClickGotBool = true;
    Play("idle");
    if (!mainCanvas) return;
    for (const auto& button : {mainCanvas->rotateLeftButton, mainCanvas->rotateRightButton})
        if (auto* selectable = button ? button->GetComponent<engine::Selectable>() : nullptr) selectable->interactable = true;
}

// Accepts each zone only in its own step. When several limbs enter zone 0, the first contact moves
// the state to secondJump and the next ones no longer match; zone 2 touched during the first jump
// is ignored too.
void TutorialManager::SendTargetReach(int32_t id) {
    if (state == S::firstJump && id == 0) {
        Advance(S::secondJump);
        MarkTarget(0, "deactive");
        MarkTarget(1, "active");
    } else if (state == S::secondJump && id == 1) {
        Advance(S::thirdJump);
        MarkTarget(1, "deactive");
        MarkTarget(2, "active");
    } else if (state == S::thirdJump && id == 2) {
        Advance(S::rotationButtons);
        // Restarting is all that is left to do, and the reset it brings shows the rotation hint in
        // OnLevelReset.
        ActivateAllInteractables(false, restartButton);
        for (const auto& marker : targetReaches)
            if (marker) marker->sceneObject().SetActive(false);
        if (smc) smc->SetEnabled(false);
        SetActive(smcTarget, false);
    }
}

void TutorialManager::OkRotationButtons() {
    Play("idle");
    SetActive(rotationButtonsTutorial, false);
    ActivateCursor(-1);
    Advance(S::weaponsMenu);
    // The state has already moved on, but the controls follow half a second later. The HUD is
    // tested inside the action because that is when it is used.
    After(weaponsStepDelay, [this] {
        if (!mainCanvas || !mainCanvas->weaponMenu) {
            // A HUD without the weapons shop has nothing to show in this step.
            engine::Log::Info("The HUD has no weapons shop: the tutorial goes on to the stunt shop");
            // Acts as if the weapons menu had just closed, which advances to stuntsMenu and
            // schedules its hint.
            OnCanvasMenuClosed(0);
            return;
        }
        ActivateAllInteractables(false, weaponsMenuButton);
        SetActive(weaponsMenuTutorial, true);
    });
}

// ---- the shop steps -----------------------------------------------------------------------

void TutorialManager::OnCanvasMenuOpened(int32_t menuID) {
    if (menuID == 0) {
        SetActive(weaponsMenuTutorial, false);
    } else if (menuID == 1) {
        SetActive(stuntsMenuTutorial, false);
        Play("stuntDrop");
        // Keeps the player in the shop until OnStuntPurchased allows closing again.
        if (stuntsMenu) stuntsMenu->canCloseMenu = false;
        // Only the first cell reacts, and the selection frame moves to it. OnStuntDropped hands
        // both over to the second cell.
        SetDropableStuntsCanBeHovered(true, false, false, 0);
    }
}

void TutorialManager::OnCanvasMenuClosed(int32_t menuID) {
    if (menuID == 0) {
        Advance(S::stuntsMenu);
        After(menuStepDelay, [this] {
            SetActive(stuntsMenuTutorial, true);
            ActivateAllInteractables(false, stuntsMenuButton);
        });
    } else if (menuID == 1) {
        Advance(S::defaultStunt);
        if (startButton) startButton->canStart = false;
        // Shows just the middle hotkey while a default stunt is being chosen; OnSetDefaultStunt
        // brings back the outer two.
        ShowHotkeys(false, true, false);
        After(menuStepDelay, [this] {
            Play("defaultStunt");
            ActivateAllInteractables(false, inventoryStuntsHotkeys);
        });
    }
}

void TutorialManager::OnStuntDropped(const std::string&) {
    // Sets the balance instead of adding to it: a player with 300 coins has 1000 afterwards, and
    // so has one with 5000.
    Economy::money(stuntStepMoney);
    SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
    // The shop is refreshed after the balance has changed, so its buttons and label work from the
    // new amount.
    if (stuntsMenu) {
        stuntsMenu->UpdateStuntsButtons();
        stuntsMenu->UpdateMoneyText();
    }
    SetDropableStuntsCanBeHovered(false, true, false, 1);
    Play("stuntPurchase");
}

void TutorialManager::OnStuntBuyDialogOpened() {
    Play("idle");
    ActivateCursor(-1);
}

void TutorialManager::OnStuntPurchased(const std::string&) {
    Play("idle");
    ActivateCursor(-1);
    if (stuntsMenu) stuntsMenu->canCloseMenu = true;
}

// ---- the stunt steps ----------------------------------------------------------------------

void TutorialManager::OnSetDefaultStunt(const std::string& stuntName) {
    // Only this stunt opens the start. Choosing another one afterwards closes it again.
    bool frontflip = stuntName == "frontflip";
    if (startButton) startButton->canStart = frontflip;
    if (!frontflip) return;
    ShowHotkeys(true, true, true);
    SetUsable(inventoryStuntsHotkeys, 0, true);
    SetUsable(inventoryStuntsHotkeys, 2, true);
}

void TutorialManager::SetDefaultStuntGot(bool active) {
    defaultStuntGotBool = active;
    SetActive(defaultStuntGot, false);
    // HoldTime stops a hold that is still running, so the second one takes over even if the first
    // has not finished its half-second release.
    After(stuntUseHoldDelay, [this] {
        HoldTime(0.1f, 0.5f, &TutorialManager::StuntUseGot);
        Play("stuntUseGot");
    });
}

void TutorialManager::OnActivateStunt() {
    // Releases the second hold. With restarting allowed below, the player can bring on the reset
    // that ends the tutorial.
    stuntsUseGot = true;
    Play("idle");
    ActivateCursor(-1);
    SetUsable(restartButton, 0, true);
}

// ---- the end ------------------------------------------------------------------------------

void TutorialManager::ShowTutorialEnd() {
    SetActive(tutorialSkipButton, false);
    // A hold of the step being left would stretch the reward's half second to ten.
    if (Slowmotion::IsRunning()) Slowmotion::instance()->StopSlowmotion();
    // Advance reports the step being left, and end is reported on its own because no later step
    // leaves it. Coming from defaultStunt this sends 7 and then 8; skipping during firstJump sends
    // 1 and then 8.
    Advance(S::end);
    Report(S::end);
    FadeAlphaEndMenu(true);
    // The close handler is set last, so the back key cannot leave through this menu before the
    // reward is added. The reward adds to the balance: 1000 coins become 2500.
    After(rewardDelay, [this] {
        SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
        Economy::money(Economy::money() + endReward);
        if (mainCanvas) mainCanvas->UpdateMoneyText();
        KeyEventHandler::instance()->SetCloseEventHandler(this);
    });
}

void TutorialManager::EndTutorial() {
    // Stored before GotoMenu leaves the level. A skipped tutorial also ends here, through the same
    // end menu.
    Preferences::SetInt("tutorialPassed", 1);
    Preferences::Save();
    if (GameController::instance) GameController::instance->GotoMenu();
}

void TutorialManager::SkipTutorial() {
    if (!DialogWindowsController::instance) {
        engine::Log::Warning("The tutorial has no dialog to ask with");
        return;
    }
    const engine::Color buttonColor = DialogWindowsController::instance->standartButtonColor;
    // The question can stay open while the level goes on, so the answer checks that the tutorial
    // still exists and has not reached its end meanwhile. Otherwise the reward could be paid
    // twice.
    engine::Ref<TutorialManager> self(this);
    DialogWindowsController::instance->CreateWindow(
        skipQuestion, 2,
        {VBS{[] {}, "No", engine::Color::FromBytes(223, 62, 62), buttonColor},
         VBS{[self] { if (self && self->state != S::end) self->ShowTutorialEnd(); }, "Yes",
             engine::Color::FromBytes(201, 223, 62), buttonColor}});
}

// ---- helpers ------------------------------------------------------------------------------

void TutorialManager::ActivateCursor(int32_t cursorState) {
    if (!cursor) return;
    // The cursor object is on only for 0 to 3. Other values, such as the -1 used by the steps,
    // hide it and clear its picture.
    cursor->sceneObject().SetActive(cursorState >= 0 && cursorState <= 3);
    switch (cursorState) {
        case 0: cursor->SetHandCursor(); break;
        case 1: cursor->SetPointCursor(); break;
        case 2: cursor->SetClickCursor(); break;
        case 3: cursor->SetGrabCursor(); break;
        default: cursor->SetNullCursor(); break;
    }
}

// Gives the controls of the in-game group the value `activate` and the exceptions the opposite:
// false with rotateButtons leaves just those usable. Controls outside the group keep their state,
// even when listed as exceptions.
void TutorialManager::ActivateAllInteractables(bool activate, const Selectables& exceptions) {
    if (!mainCanvas || !mainCanvas->inGameGroup) return;
    for (engine::Selectable* s : mainCanvas->inGameGroup->GetComponentsInChildren<engine::Selectable>(true)) {
        bool excepted = std::any_of(exceptions.begin(), exceptions.end(), [s](const auto& e) { return e.get() == s; });
        s->interactable = excepted ? !activate : activate;
    }
}

void TutorialManager::SetDropableStuntsCanBeHovered(bool first, bool second, bool third, int32_t selectionFrameID) {
    const bool flags[3] = {first, second, third};
    for (size_t i = 0; i < stuntDropHotkeys.size() && i < 3; ++i)
        if (stuntDropHotkeys[i]) stuntDropHotkeys[i]->canBeHovered = flags[i];
    // An index outside the list leaves the frame where it is; the hover flags above have been set
    // by then.
    if (selectionFrameID < 0 || static_cast<size_t>(selectionFrameID) >= stuntDropHotkeys.size()) return;
    const auto& cell = stuntDropHotkeys[static_cast<size_t>(selectionFrameID)];
    auto* cellRect = cell ? cell->sceneObject().GetComponent<engine::RectTransform>() : nullptr;
    if (stuntHotkeySelection && cellRect) stuntHotkeySelection->anchoredPosition = cellRect->anchoredPosition;
}

void TutorialManager::FadeAlphaEndMenu(bool inOrOut) {
    FadePanel(tutorialEndMenu.get(), inOrOut, UIFader::standartFadeInTime, endMenuFadeOut, fadeExceptions);
}

void TutorialManager::Report(TutorialState reported) const {
    if (NAnalytics::inst) NAnalytics::inst->TutorialProgression(static_cast<int32_t>(reported));
}

void TutorialManager::Advance(TutorialState next) {
    // The report has to come first, or the step being entered would be sent instead of the one
    // being left.
    Report(state);
    state = next;
}

void TutorialManager::After(float delay, std::function<void()> action) {
    engine::StartRoutine(this, command(std::move(action), delay));
}

// The parameters are taken by value so that the coroutine keeps its own copies across the wait.
// References could point to objects the caller has already destroyed.
engine::Routine TutorialManager::command(std::function<void()> action, float delay) {
    co_await engine::WaitSeconds{delay};
    if (action) action();
}

void TutorialManager::Play(const std::string& animState) {
    if (anim) anim->Play(animState);
}

void TutorialManager::HoldTime(float transitionIn, float transitionOut, bool (TutorialManager::*until)() const) {
    Slowmotion* slowmotion = Slowmotion::instance();
    // Without slow motion the step simply runs at full speed.
    if (!slowmotion) return;
    // Ends the current hold first, so that holds replace each other and do not pile up.
    slowmotion->StopSlowmotion();
    // Slow motion outlives the scene: a tutorial that is gone no longer holds time.
    engine::Ref<TutorialManager> self(this);
    slowmotion->CreateSlowmotion(SlowmotionParameters(SlowmotionType::eventControlled, holdTimeScale, transitionIn, 0,
                                                      transitionOut, [self, until] { return !self || (self.get()->*until)(); }));
}

void TutorialManager::ShowHotkeys(bool first, bool second, bool third) {
    if (!mainCanvas) return;
    const bool shown[3] = {first, second, third};
    for (size_t i = 0; i < mainCanvas->stuntHotkeys.size() && i < 3; ++i)
        if (mainCanvas->stuntHotkeys[i]) mainCanvas->stuntHotkeys[i]->sceneObject().SetActive(shown[i]);
}

void TutorialManager::MarkTarget(size_t id, const char* animState) {
    if (id < targetReaches.size() && targetReaches[id]) targetReaches[id]->Play(animState);
}

// A list that is too short or holds an empty entry is passed over, so callers use fixed indices
// without checking.
void TutorialManager::SetUsable(const Selectables& selectables, size_t index, bool usable) {
    if (index < selectables.size() && selectables[index]) selectables[index]->interactable = usable;
}
