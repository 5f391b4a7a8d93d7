#include "game/ui/SettingsMenu.h"

#include <cmath>
#include <sstream>

#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/GameController.h"
#include "game/services/ads/MediationAdsManager.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

using engine::Preferences;

namespace {

constexpr float bloodSaturation = 0.91764706f;

std::string DecimalText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

engine::Color ColorFromHSV(float h, float s, float v) {
    float hue = (h - std::floor(h)) * 6;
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
    ActivateMenu(0);
    FadeAlpha(true);
}

void SettingsMenu::FadeAlpha(bool inOrOut) {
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
    // The hue of the fixed blood colour (0.8, 0.2, 0.2) is 0.
    if (bloodColorSlider) bloodColorSlider->SetValue(0, false);
}

void SettingsMenu::Close() { FadeAlpha(false); }
void SettingsMenu::CloseEvent() { Close(); }

void SettingsMenu::Restart() {
    if (GameController::instance) GameController::instance->RestartLevelNoReset();
}

void SettingsMenu::Menu() {
    if (GameController::instance) GameController::instance->GotoMenu();
}

void SettingsMenu::Click_ResetGameProgress() {
    if (GameController::instance) GameController::instance->ResetGameProgress();
}

void SettingsMenu::WriteSwitch(const char* key, bool on) {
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
    if (sound->audioSource) sound->audioSource->SetVolume(sound->defaultSoundValue * v);
    WriteVolume("musicVolume", v);
}

void SettingsMenu::EffectsVolumeSliderValueChanged(float v) { WriteVolume("effectsVolume", v); }
void SettingsMenu::InterfaceVolumeSliderValueChanged(float v) { WriteVolume("interfaceVolume", v); }

void SettingsMenu::BloodColorSliderValueChanged(float v) {
    engine::Color color = ColorFromHSV(v, bloodSaturation, 1);
    for (auto& image : bloodColorAffected)
        if (image) image->color = color;
    Preferences::SetString("blood_color", DecimalText(color.r) + "," + DecimalText(color.g) + "," + DecimalText(color.b));
    Preferences::Save();
}

void SettingsMenu::ChangeAdConsent() { MediationAdsManager::ChangeConsent(); }
