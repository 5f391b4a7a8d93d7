/*
 * Shows the state of one level and passes its clicks on. The setters go through progress, which
 * redraws only on a change; Click hands the id to the panel of the button's type, and that panel
 * refuses locked levels.
 */
#include "game/menu/LevelButton.h"

#include "engine/ui/Button.h"
#include "game/camera_sound/SoundManager.h"
#include "game/menu/LevelModeMenu.h"

void LevelButton::OnCreate() {
    if (auto* button = sceneObject().GetComponent<engine::Button>()) button->onClick.AddListener([this] { Click(); });
}

void LevelButton::progress(LevelButtonProgress value) {
    if (value == _progress) return;
    _progress = value;
    // Unlocked sets neither flag: number shown, lock and mark hidden. Completed shows the mark
    // beside the number.
    Show(value == LevelButtonProgress::locked, value == LevelButtonProgress::completed);
}

void LevelButton::Show(bool locked, bool completed) {
    if (lockImage) lockImage->sceneObject().SetActive(locked);
    if (levelNumberText) levelNumberText->sceneObject().SetActive(!locked);
    if (levelCompletedGroup) levelCompletedGroup->SetActive(completed);
}

void LevelButton::SetLocked() { progress(LevelButtonProgress::locked); }
void LevelButton::SetUnlocked() { progress(LevelButtonProgress::unlocked); }
void LevelButton::SetCompleted() { progress(LevelButtonProgress::completed); }

void LevelButton::Click() {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    // Any type but parkour goes to the killer panel. An unset panel gives null, and the click then
    // only makes its sound.
    LevelModeMenu* menu = type == LevelType::parkour ? static_cast<LevelModeMenu*>(parkourModeMenu.get())
                                                     : static_cast<LevelModeMenu*>(killerModeMenu.get());
    if (menu) menu->LevelClick(id);
}
