/*
 * Declares a menu component that keeps no copy of the settings itself: the Load methods move
 * stored values into the controls, and the ValueChanged methods move control values back to the
 * store. Fields publishes the references by name and the button, tab and control handlers as
 * messages. The component's enabled state governs the pause, so activating or deactivating its
 * object has effects beyond the display.
 */
#pragma once
// The level's pause menu: a page of actions (restart, main menu, reset progress), a page of
// three volume sliders and a page of three switches with the blood hue. Every change is
// written to the preferences store at once.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/ICloseEventHandler.h"

// Inherits ICloseEventHandler but not IUIFadable, so FadeAlpha is an ordinary method that can't be
// reached through that interface.
class SettingsMenu : public engine::Component, public ICloseEventHandler {
public:
    // [0] kill slow motion, [1] launch-pad slow motion, [2] blood
    std::vector<engine::Ref<engine::CanvasRenderer>> toggleChekmarks;
    // Entry i is the tab for menus[i]. The list may be shorter than menus, and a tab without an
    // Image component simply keeps its colour.
    std::vector<engine::Ref<engine::SceneObject>> menusButtons;
    engine::Color activeMenuButtonColor{1, 1, 1, 1};
    engine::Color deactiveMenuButtonColor{0.7f, 0.7f, 0.7f, 1};
    std::vector<engine::Ref<engine::SceneObject>> menus;  // 0 actions, 1 sounds, 2 effects
    // Handed to the fade as its exceptions. FadeAlpha replaces the contents with the check marks
    // of the switches that are off whenever there is at least one.
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;
    // Any of these may be unset, since loading checks each one. With nothing stored, music loads
    // at 0.5 and the other two at 1.
    engine::Ref<engine::Slider> musicVolumeSlider, effectsVolumeSlider, interfaceVolumeSlider;
    // Shown as on only when the stored integer is exactly 1, which is also the default for a
    // missing key.
    engine::Ref<engine::Toggle> useBloodToggle, killSlowmotionToggle, slowmotionUseToggle;
    std::vector<engine::Ref<engine::Image>> bloodColorAffected;
    // Its value is a hue. LoadEffectsMenuData puts it back to 0 on every page change.
    engine::Ref<engine::Slider> bloodColorSlider;

    void OnEnable() override;
    void OnDisable() override;

    // menuID is an index into menus. Each call reloads the controls of all pages, not just the one
    // being shown.
    void ActivateMenu(int menuID);
    void Close();
    void CloseEvent() override;
    void Restart();
    void Menu();
    void Click_ResetGameProgress();
    // The advert consent form again; the new answer replaces the stored one.
    void ChangeAdConsent();
    // The interface click of the menu's buttons, tabs and switches.
    void PlayClickSound();

    // The three switch handlers share WriteSwitch, so each plays the click and saves; the volume
    // handlers below save without a click.
    void StartSlowmotionToggleValueChanged(bool v);
    void KillSlowmotionToggleValueChanged(bool v);
    void BloodToggleValueChanged(bool v);
    void MusicVolumeSliderValueChanged(float v);
    void EffectsVolumeSliderValueChanged(float v);
    void InterfaceVolumeSliderValueChanged(float v);
    // Takes the hue, recolours the previews and stores the resulting colour as text, not the hue
    // itself.
    void BloodColorSliderValueChanged(float v);

    void LoadSoundsMenuData();
    void LoadEffectsMenuData();
    void FadeAlpha(bool inOrOut);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        // Each text repeats the member's identifier. When a member is renamed, anything that
        // refers to it by the old text must change with it.
        f.Add("toggleChekmarks", &SettingsMenu::toggleChekmarks)
            .Add("menusButtons", &SettingsMenu::menusButtons)
            .Add("activeMenuButtonColor", &SettingsMenu::activeMenuButtonColor)
            .Add("deactiveMenuButtonColor", &SettingsMenu::deactiveMenuButtonColor)
            .Add("menus", &SettingsMenu::menus)
            .Add("fadeExceptions", &SettingsMenu::fadeExceptions)
            .Add("musicVolumeSlider", &SettingsMenu::musicVolumeSlider)
            .Add("effectsVolumeSlider", &SettingsMenu::effectsVolumeSlider)
            .Add("interfaceVolumeSlider", &SettingsMenu::interfaceVolumeSlider)
            .Add("useBloodToggle", &SettingsMenu::useBloodToggle)
            .Add("killSlowmotionToggle", &SettingsMenu::killSlowmotionToggle)
            .Add("slowmotionUseToggle", &SettingsMenu::slowmotionUseToggle)
            .Add("bloodColorAffected", &SettingsMenu::bloodColorAffected)
            .Add("bloodColorSlider", &SettingsMenu::bloodColorSlider);
        // Only methods listed here can be called by message name; CloseEvent, FadeAlpha and the
        // Load methods are left out and need a direct call.
        f.Message("ActivateMenu", &SettingsMenu::ActivateMenu)
            .Message("Close", &SettingsMenu::Close)
            .Message("Restart", &SettingsMenu::Restart)
            .Message("Menu", &SettingsMenu::Menu)
            .Message("Click_ResetGameProgress", &SettingsMenu::Click_ResetGameProgress)
            .Message("ChangeAdConsent", &SettingsMenu::ChangeAdConsent)
            .Message("PlayClickSound", &SettingsMenu::PlayClickSound)
            .Message("StartSlowmotionToggleValueChanged", &SettingsMenu::StartSlowmotionToggleValueChanged)
            .Message("KillSlowmotionToggleValueChanged", &SettingsMenu::KillSlowmotionToggleValueChanged)
            .Message("BloodToggleValueChanged", &SettingsMenu::BloodToggleValueChanged)
            .Message("MusicVolumeSliderValueChanged", &SettingsMenu::MusicVolumeSliderValueChanged)
            .Message("EffectsVolumeSliderValueChanged", &SettingsMenu::EffectsVolumeSliderValueChanged)
            .Message("InterfaceVolumeSliderValueChanged", &SettingsMenu::InterfaceVolumeSliderValueChanged)
            .Message("BloodColorSliderValueChanged", &SettingsMenu::BloodColorSliderValueChanged);
    }

private:
    // Acts only when a GameController exists, the same condition under which OnEnable pauses, so a
    // menu opened without one leaves the pause flag alone.
    void Resume();
    // Changes the preview images only; storing the colour is left to BloodColorSliderValueChanged.
    void TintBloodPreviews(engine::Color color);
    void WriteSwitch(const char* key, bool on);
    void WriteVolume(const char* key, float v);
};

// The colour of hue h (0..1) at that saturation and value.
engine::Color ColorFromHSV(float h, float s, float v);
