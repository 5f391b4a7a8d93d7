/*
 * Builds a mode's level buttons, fills in their stored states and starts the level that is
 * clicked. The shared code asks the virtual mode() for key and scene prefixes, so the two
 * subclasses differ only in that table. Buttons must exist before UpdateInfo, which runs at each
 * enable and reads the preferences again. A click travels from LevelButton::Click through
 * LevelClick, which checks the state, to GotoLevel, which loads a scene.
 */
#include "game/menu/LevelModeMenu.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "game/camera_sound/SoundManager.h"
#include "game/menu/MainMenuCanvas.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

using engine::Preferences;

namespace {

bool InBuildList(const std::string& scene) {
    const auto& list = engine::Engine::Current().buildList;
    return std::find(list.begin(), list.end(), scene) != list.end();
}

}  // namespace

const LevelModeMenu::Mode& ParkourModeMenu::mode() const {
    static const Mode parkour{LevelType::parkour, "parkourLevelProgress_", "ParkourLevel_", "Parkour_", "Parkour Mode ("};
    return parkour;
}

const LevelModeMenu::Mode& KillerModeMenu::mode() const {
    static const Mode killer{LevelType::killer, "killerLevelProgress_", "KillerLevel_", "Killer_", "Killer Mode ("};
    return killer;
}

void LevelModeMenu::OnCreate() { BuildButtons(); }

void LevelModeMenu::OnEnable() { UpdateInfo(); }

void LevelModeMenu::BuildButtons() {
    // MainMenuCanvas::OnCreate calls this too, since it needs the level counts; whichever call
    // comes second returns here.
    if (built) return;
    built = true;
    if (!levelButtons.empty() || !buttonsRoot) return;  // authored buttons, or none to make
    // Counting stops at the first gap: with scenes 0, 1 and 3 in the list, two buttons are made.
    int32_t count = 0;
    while (InBuildList(mode().scenePrefix + std::to_string(count))) ++count;
    for (int32_t i = 0; i < count; ++i) {
        engine::SceneObject* object = engine::Instantiate(levelButtonTemplate, buttonsRoot.get());
        LevelButton* button = object ? object->GetComponent<LevelButton>() : nullptr;
        if (!button) {
            engine::Log::Error("The level button template '" + levelButtonTemplate.path + "' has no LevelButton");
            return;
        }
        object->name = "Level_" + std::to_string(i);
        button->type = mode().type;
        button->id = i;
        if (mode().type == LevelType::parkour) button->parkourModeMenu = static_cast<ParkourModeMenu*>(this);
        else button->killerModeMenu = static_cast<KillerModeMenu*>(this);
        if (button->levelNumberText) button->levelNumberText->text = std::to_string(i + 1);
        PlaceButton(*button, i, count);
        // Appended in index order, so a button's position in the list equals its id, which
        // UpdateInfo and LevelClick rely on.
        levelButtons.emplace_back(button);
    }
}

// Rows of `columns` buttons, centred on the root; the last row centred on its own.
void LevelModeMenu::PlaceButton(LevelButton& button, int32_t index, int32_t count) const {
    auto* rect = button.sceneObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    int32_t perRow = std::max(1, columns);
    // Rounds up. With 7 buttons in rows of 5 there are 2 rows; index 6 falls in row 1, column 1,
    // of a row holding 2, so 200 x 200 cells put it at (100, -100).
    int32_t rows = (count + perRow - 1) / perRow;
    int32_t row = index / perRow, column = index % perRow;
    int32_t inRow = std::min(perRow, count - row * perRow);
    rect->anchoredPosition = {(column - (inRow - 1) / 2.0f) * cellSize.x, ((rows - 1) / 2.0f - row) * cellSize.y};
}

void LevelModeMenu::UpdateInfo() {
    const std::string prefix = mode().progressPrefix;
    for (int32_t i = 0; i < levelsCount(); ++i) {
        LevelButton* button = levelButtons[i].get();
        if (!button) continue;
        // A missing key reads as 1 for level 0 and as 0 for the others, so without stored progress
        // only the first level is open.
        int value = Preferences::GetInt(prefix + std::to_string(i), i == 0 ? 1 : 0);
        // Level 0 is always open; any value other than 0, 1, 2 leaves a button as it is.
        if (i == 0) button->progress(value == 2 ? LevelButtonProgress::completed : LevelButtonProgress::unlocked);
        else if (value >= 0 && value <= 2) button->progress(static_cast<LevelButtonProgress>(value));
    }
    if (infoText)
        infoText->text = mode().title + std::to_string(lastCompletedLevel()) + "/" + std::to_string(levelsCount()) + ")";
}

int32_t LevelModeMenu::lastCompletedLevel() const {
    const std::string prefix = mode().progressPrefix;
    for (int32_t i = 0; i < levelsCount(); ++i) {
        int value = Preferences::GetInt(prefix + std::to_string(i), 0);
        // The index of the first unfinished level equals the number of levels before it: stored
        // values 2, 2, 1 give 2. If none is unfinished, the full count is returned.
        if (value == 0 || value == 1) return i;
    }
    return levelsCount();
}

void LevelModeMenu::LevelClick(int32_t id) {
    if (id < 0 || id >= levelsCount() || !levelButtons[id]) return;
    if (levelButtons[id]->progress() != LevelButtonProgress::locked) GotoLevel(id);
}

void LevelModeMenu::GotoLevel(int32_t id) {
    engine::Engine& engine = engine::Engine::Current();
    // Until tutorialPassed is 1, an open level leads to the tutorial instead, and currentLevel is
    // left unwritten.
    if (Preferences::GetInt("tutorialPassed", 0) != 1) {
        if (InBuildList("TutorialLevel")) {
            engine.LoadScene("TutorialLevel");
            return;
        }
        engine::Log::Info("TutorialLevel is not in the build list: the chosen level starts without the tutorial");
    }
    // The stored name and the scene name use different prefixes: parkour level 3 stores
    // "Parkour_3" and loads "ParkourLevel_3".
    Preferences::SetString("currentLevel", mode().currentLevelPrefix + std::to_string(id));
    Preferences::Save();
    engine.LoadScene(mode().scenePrefix + std::to_string(id));
}

void LevelModeMenu::Close() {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    // Also makes the main menu the close handler again, so the next back key no longer comes to
    // this panel.
    if (mainCanvas) mainCanvas->ReturnToDefaultGroup();
    FadeAlpha(false);
}

void LevelModeMenu::CloseEvent() { Close(); }

void LevelModeMenu::FadeAlpha(bool inOrOut) {
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, 0.1f, fadeExceptions);
}
