/*
 * Declares the component that owns the tutorial's progress and the scene references its steps work
 * on. Calls come from the event bus, from the HUD and shops, from buttons and animation events
 * wired in the scene, and from slow motion, which polls three flags. They all meet in `state`,
 * which starts at beforeStart and ends at end. Other objects find the running tutorial through the
 * static instance.
 */
#pragma once
// The guided first level: walks a new player through three launches onto target zones, the
// rotate buttons, the weapons and stunt shops, a default stunt and a stunt in the air. Each step
// leaves only its own controls usable, plays the guide animation and may hold time almost
// still until the player acknowledges. It pays 1500 coins at the end, and its end menu marks
// the tutorial passed and returns to the main menu.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ui/ICloseEventHandler.h"

// Only Refs to these types are held here, so declarations are enough; the source file includes the
// full headers it works with.
class GameCanvas;
class StartButton;
class StickmanMotionCapture;
class TutorialCursor;
namespace Stunts {
class StuntsPurchaser;
class DropableStuntCell;
}  // namespace Stunts

class TutorialManager : public engine::Component, public ICloseEventHandler {
public:
    // The numbers are sent to analytics by Report, so renumbering a step would change the meaning
    // of the reported values. A new step also needs an entry in EnumNames below.
    enum class TutorialState : int32_t {
        beforeStart = 0,
        firstJump = 1,
        secondJump = 2,
        thirdJump = 3,
        rotationButtons = 4,
        weaponsMenu = 5,
        stuntsMenu = 6,
        defaultStunt = 7,
        end = 8
    };
    using Selectables = std::vector<engine::Ref<engine::Selectable>>;
    using Objects = std::vector<engine::Ref<engine::SceneObject>>;

    static constexpr int32_t endReward = 1500;
    // Replaces the balance in the stunt step, while endReward is added to it.
    static constexpr int32_t stuntStepMoney = 1000;
    // Set in OnCreate and cleared in OnDestroy. It is null when no tutorial is running, so users
    // test it first.
    static inline engine::Ref<TutorialManager> instance;

    engine::Ref<engine::Animator> anim;
    // Changed through Advance, so that each step left is reported.
    TutorialState state = TutorialState::beforeStart;
    engine::Ref<GameCanvas> mainCanvas;
    engine::Ref<Stunts::StuntsPurchaser> stuntsMenu;
    engine::Ref<engine::SceneObject> tutorialSkipButton;
    engine::Ref<StartButton> startButton;
    engine::Ref<engine::SceneObject> startButtonTutorial, worldCursor, rotationButtonsTutorial, weaponsMenuTutorial,
        stuntsMenuTutorial, defaultStuntGot, tutorialEndMenu;
    // The first set is switched off and the second on when the run of the default stunt step
    // starts.
    Objects ground1, ground2;
    // These lists serve as exceptions while the rest of the HUD is locked. For the restart button,
    // single changes use entry 0 only.
    Selectables weaponsMenuButton, stuntsMenuButton, inventoryStuntsHotkeys, rotateButtons, restartButton;
    Selectables skillsMenuButton, outfitMenuButton;  // authored; no step reads them
    // Only the first three cells get a hover flag. The order matters: the drop step uses cell 0,
    // the purchase step cell 1.
    std::vector<engine::Ref<Stunts::DropableStuntCell>> stuntDropHotkeys;
    engine::Ref<engine::RectTransform> stuntHotkeySelection;
    engine::Ref<TutorialCursor> cursor;
    // Indexed by zone id: the marker of the zone that reports 1 has to be entry 1.
    std::vector<engine::Ref<engine::Animator>> targetReaches;
    engine::Ref<StickmanMotionCapture> smc;
    engine::Ref<engine::SceneObject> smcTarget;
    // Nothing sets the last two back to false, so a hold started again after its flag is set ends
    // at the first poll.
    bool defaultStuntGotBool = false, stuntsUseGot = false, jumpClickGotBool = false;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Event-bus listeners.
    void OnJump();
    void OnLevelReset();
    void OnJumpFailed();
    void OnStartRunning();

    // Hooks of the HUD and the shops.
    void OnCanvasMenuOpened(int32_t menuID);
    // Menu 0 is the weapons shop and menu 1 the stunt shop; other ids are ignored. Closing a shop
    // is what moves the tutorial on, not opening it.
    void OnCanvasMenuClosed(int32_t menuID);
    // The name is not looked at here or in OnStuntPurchased; OnSetDefaultStunt is the hook that
    // compares it.
    void OnStuntDropped(const std::string& stuntName);
    void OnStuntBuyDialogOpened();
    void OnStuntPurchased(const std::string& stuntName);
    void OnSetDefaultStunt(const std::string& stuntName);
    void OnActivateStunt();
    void SendTargetReach(int32_t id);

    // Wired in the scene: overlay and end-menu buttons, animation events.
    void SkipTutorial();
    void OnJumpClickOK();
    void OkRotationButtons();
    // The argument becomes the flag polled by the first stunt hold, so it has to be true to let
    // time go on.
    void SetDefaultStuntGot(bool active);
    void EndTutorial();
    void ActivateCursor(int32_t cursorState);
    // The back key on the end menu, once the reward is paid: the menu's own button.
    void CloseEvent() override { EndTutorial(); }

    // Polled by slow motion: each flag ends one of the three holds.
    bool JumpClickBoolCheck() const { return jumpClickGotBool; }
    bool DefaultStuntGot() const { return defaultStuntGotBool; }
    bool StuntUseGot() const { return stuntsUseGot; }

    void ShowTutorialEnd();
    void ActivateAllInteractables(bool activate, const Selectables& exceptions = {});
    void SetDropableStuntsCanBeHovered(bool first, bool second, bool third, int32_t selectionFrameID);
    void FadeAlphaEndMenu(bool inOrOut);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        // The state and the three flags are left out, so each tutorial starts with their defaults.
        f.Add("anim", &TutorialManager::anim)
            .Add("mainCanvas", &TutorialManager::mainCanvas)
            .Add("stuntsMenu", &TutorialManager::stuntsMenu)
            .Add("tutorialSkipButton", &TutorialManager::tutorialSkipButton)
            .Add("startButton", &TutorialManager::startButton)
            .Add("startButtonTutorial", &TutorialManager::startButtonTutorial)
            .Add("worldCursor", &TutorialManager::worldCursor)
            .Add("rotationButtonsTutorial", &TutorialManager::rotationButtonsTutorial)
            .Add("weaponsMenuTutorial", &TutorialManager::weaponsMenuTutorial)
            .Add("stuntsMenuTutorial", &TutorialManager::stuntsMenuTutorial)
            .Add("defaultStuntGot", &TutorialManager::defaultStuntGot)
            .Add("tutorialEndMenu", &TutorialManager::tutorialEndMenu)
            .Add("ground1", &TutorialManager::ground1)
            .Add("ground2", &TutorialManager::ground2)
            .Add("weaponsMenuButton", &TutorialManager::weaponsMenuButton)
            .Add("stuntsMenuButton", &TutorialManager::stuntsMenuButton)
            .Add("inventoryStuntsHotkeys", &TutorialManager::inventoryStuntsHotkeys)
            .Add("rotateButtons", &TutorialManager::rotateButtons)
            .Add("restartButton", &TutorialManager::restartButton)
            .Add("skillsMenuButton", &TutorialManager::skillsMenuButton)
            .Add("outfitMenuButton", &TutorialManager::outfitMenuButton)
            .Add("stuntDropHotkeys", &TutorialManager::stuntDropHotkeys)
            .Add("stuntHotkeySelection", &TutorialManager::stuntHotkeySelection)
            .Add("cursor", &TutorialManager::cursor)
            .Add("targetReaches", &TutorialManager::targetReaches)
            .Add("smc", &TutorialManager::smc)
            .Add("smcTarget", &TutorialManager::smcTarget)
            .Add("fadeExceptions", &TutorialManager::fadeExceptions);
        // Names that the scene can call. The last but two and the last take an argument, which the
        // wiring has to supply.
        f.Message("SkipTutorial", &TutorialManager::SkipTutorial)
            .Message("OnJumpClickOK", &TutorialManager::OnJumpClickOK)
            .Message("OkRotationButtons", &TutorialManager::OkRotationButtons)
            .Message("SetDefaultStuntGot", &TutorialManager::SetDefaultStuntGot)
            .Message("EndTutorial", &TutorialManager::EndTutorial)
            .Message("ActivateCursor", &TutorialManager::ActivateCursor);
    }

private:
    void Report(TutorialState reported) const;
    void Advance(TutorialState next);  // reports the step being left, then moves on
    void After(float delay, std::function<void()> action);
    engine::Routine command(std::function<void()> action, float delay);
    void Play(const std::string& animState);
    // `until` has to be a const member without parameters that returns true when the hold may end,
    // like the three checks above.
    void HoldTime(float transitionIn, float transitionOut, bool (TutorialManager::*until)() const);
    void ShowHotkeys(bool first, bool second, bool third);
    void MarkTarget(size_t id, const char* animState);
    static void SetUsable(const Selectables& selectables, size_t index, bool usable);
};

// Stands after the class because it needs the complete nested enum.
template <>
struct engine::EnumNames<TutorialManager::TutorialState> {
    using S = TutorialManager::TutorialState;
    // The size is written out by hand. With 10 and only nine entries, the last pair would have an
    // empty name and the value 0, which is beforeStart.
    static constexpr std::array<std::pair<std::string_view, S>, 9> values{{{"beforeStart", S::beforeStart},
                                                                           {"firstJump", S::firstJump},
                                                                           {"secondJump", S::secondJump},
                                                                           {"thirdJump", S::thirdJump},
                                                                           {"rotationButtons", S::rotationButtons},
                                                                           {"weaponsMenu", S::weaponsMenu},
                                                                           {"stuntsMenu", S::stuntsMenu},
                                                                           {"defaultStunt", S::defaultStunt},
                                                                           {"end", S::end}}};
};
