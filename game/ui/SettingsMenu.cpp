/*
 * Runs the settings menu around two pieces of shared state, the scene's pause flag and the
 * preferences store. Enabling the menu pauses the level, starts the fade and shows page 0;
 * closing, leaving or disabling it lifts the pause. Showing a page reloads the controls from
 * preferences, and the change handlers write new values back and save them at once.
 */
#include "game/ui/SettingsMenu.h"

#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/GameController.h"
#include "game/services/ads/MediationAdsManager.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

using engine::Preferences;

namespace {

constexpr float bloodSaturation = 0.91764706f;

// Default stream formatting keeps at most six significant digits and drops trailing zeros, so 1 is
// written as "1" and not "1.000000".
std::string DecimalText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Only the fraction of the hue counts, so 1 gives the same colour as 0. Six times that fraction
// selects a sector, and f is the position inside it. For h 0.25, s 0.5, v 1 the hue is 1.5: sector
// 1, f 0.5, p 0.5, q 0.75, giving (0.75, 1, 0.5).
engine::Color ColorFromHSV(float h, float s, float v) {
    float hue = (h - std::floor(h)) * 6;
    // The remainder matters when h is a tiny negative number: its fraction can round to 1 and hue
    // to 6, which must land in sector 0.
    int sector = static_cast<int>(hue) % 6;
    float f = hue - std::floor(hue);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

void SettingsMenu::OnEnable() {
    // Open during a level, the menu is the pause: the level's world stands still under it.
    if (GameController::instance) engine::Engine::Current().SetScenePaused(true);
    // The fade-in reaches every page, so that a page closed on (and left at alpha 0) is whole
    // when a tab shows it again.
    for (auto& page : menus)
        if (page) page->SetActive(true);
    FadeAlpha(true);
    // Has to follow the fade call, because it deactivates every page except the first. It also
    // fills the sliders and switches.
    ActivateMenu(0);
}

// Covers the menu being deactivated by something other than its own buttons, which would otherwise
// leave the scene paused. After Close it merely clears the flag a second time.
void SettingsMenu::OnDisable() { Resume(); }

void SettingsMenu::Resume() {
    if (GameController::instance) engine::Engine::Current().SetScenePaused(false);
}

void SettingsMenu::FadeAlpha(bool inOrOut) {
    // Same order as toggleChekmarks. A key that was never stored counts as on; with only useBlood
    // at 0, the list holds just toggleChekmarks[2].
    const char* keys[] = {"useKillSlowmotion", "useSlowmotion", "useBlood"};
    std::vector<engine::Ref<engine::CanvasRenderer>> hidden;
    for (size_t i = 0; i < 3 && i < toggleChekmarks.size(); ++i)
        if (Preferences::GetInt(keys[i], 1) != 1) hidden.push_back(toggleChekmarks[i]);
    // The fade would otherwise show the check marks of the switches that are off.
    if (!hidden.empty()) fadeExceptions = hidden;
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, 0.3f, fadeExceptions);
}

void SettingsMenu::ActivateMenu(int menuID) {
    for (size_t i = 0; i < menus.size(); ++i) {
        // An id that matches no page hides them all and gives every tab the inactive colour.
        bool shown = static_cast<int>(i) == menuID;
        if (menus[i]) menus[i]->SetActive(shown);
        if (i < menusButtons.size() && menusButtons[i])
            if (auto* image = menusButtons[i]->GetComponent<engine::Image>())
                image->color = shown ? activeMenuButtonColor : deactiveMenuButtonColor;
    }
    LoadSoundsMenuData();
    LoadEffectsMenuData();
}

void SettingsMenu::LoadSoundsMenuData() {
    if (musicVolumeSlider) musicVolumeSlider->SetValue(Preferences::GetFloat("musicVolume", 0.5f), false);
    if (effectsVolumeSlider) effectsVolumeSlider->SetValue(Preferences::GetFloat("effectsVolume", 1), false);
    if (interfaceVolumeSlider) interfaceVolumeSlider->SetValue(Preferences::GetFloat("interfaceVolume", 1), false);
}

void SettingsMenu::LoadEffectsMenuData() {
    if (useBloodToggle) useBloodToggle->SetIsOn(Preferences::GetInt("useBlood", 1) == 1, false);
    if (killSlowmotionToggle) killSlowmotionToggle->SetIsOn(Preferences::GetInt("useKillSlowmotion", 1) == 1, false);
    if (slowmotionUseToggle) slowmotionUseToggle->SetIsOn(Preferences::GetInt("useSlowmotion", 1) == 1, false);
    // The hue of the fixed blood colour (0.8, 0.2, 0.2) is 0; the previews show the slider's hue.
    if (bloodColorSlider) bloodColorSlider->SetValue(0, false);
    // Runs after the slider is set, as it reads the slider's value back. Hue 0, also used when
    // there is no slider, gives about (1, 0.08, 0.08).
    TintBloodPreviews(ColorFromHSV(bloodColorSlider ? bloodColorSlider->value : 0, bloodSaturation, 1));
}

void SettingsMenu::TintBloodPreviews(engine::Color color) {
    for (auto& image : bloodColorAffected)
        if (image) image->color = color;
}

void SettingsMenu::PlayClickSound() { SoundManager::PlaySound(SoundManager::clickSoundPreset()); }

// The level moves again at once, while the menu is still fading out over 0.3 seconds.
void SettingsMenu::Close() {
    PlayClickSound();
    Resume();
    FadeAlpha(false);
}
void SettingsMenu::CloseEvent() { Close(); }

// Leaving the level ends the pause: the level's own delayed reload must run.
void SettingsMenu::Restart() {
    PlayClickSound();
    Resume();
    if (GameController::instance) GameController::instance->RestartLevelNoReset();
}

void SettingsMenu::Menu() {
    PlayClickSound();
    Resume();
    if (GameController::instance) GameController::instance->GotoMenu();
}

void SettingsMenu::Click_ResetGameProgress() {
    PlayClickSound();
    if (GameController::instance) GameController::instance->ResetGameProgress();
}

// Stores exactly 1 or 0, matching the "== 1" tests used on loading. The keys passed in must stay
// the same as those in LoadEffectsMenuData and FadeAlpha.
void SettingsMenu::WriteSwitch(const char* key, bool on) {
    PlayClickSound();
    Preferences::SetInt(key, on ? 1 : 0);
    Preferences::Save();
}

void SettingsMenu::WriteVolume(const char* key, float v) {
    Preferences::SetFloat(key, v);
    Preferences::Save();
}

void SettingsMenu::StartSlowmotionToggleValueChanged(bool v) { WriteSwitch("useSlowmotion", v); }
void SettingsMenu::KillSlowmotionToggleValueChanged(bool v) { WriteSwitch("useKillSlowmotion", v); }
void SettingsMenu::BloodToggleValueChanged(bool v) { WriteSwitch("useBlood", v); }

void SettingsMenu::MusicVolumeSliderValueChanged(float v) {
    SoundManager* sound = SoundManager::instance();
    // The slider scales the manager's base volume instead of replacing it: a base of 0.4 with the
    // slider at 0.5 plays at 0.2.
    if (sound->audioSource) sound->audioSource->SetVolume(sound->defaultSoundValue * v);
    WriteVolume("musicVolume", v);
}

// Effects and interface volumes are only stored here; unlike music, no audio source is adjusted.
void SettingsMenu::EffectsVolumeSliderValueChanged(float v) { WriteVolume("effectsVolume", v); }
void SettingsMenu::InterfaceVolumeSliderValueChanged(float v) { WriteVolume("interfaceVolume", v); }

void SettingsMenu::BloodColorSliderValueChanged(float v) {
    engine::Color color = ColorFromHSV(v, bloodSaturation, 1);
    TintBloodPreviews(color);
    // Written as "r,g,b" without alpha; hue 0 becomes "1,0.0823529,0.0823529".
    Preferences::SetString("blood_color", DecimalText(color.r) + "," + DecimalText(color.g) + "," + DecimalText(color.b));
    Preferences::Save();
}

void SettingsMenu::ChangeAdConsent() { MediationAdsManager::ChangeConsent(); }
