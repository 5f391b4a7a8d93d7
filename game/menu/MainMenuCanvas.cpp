/*
 * Runs the main menu: stores the reward table, switches between the default group and the mode
 * panels, and shows the countdown. OnCreate has the panels build their buttons before
 * WriteRewardTable, because the highest level indices come from the button counts. The back key
 * goes to whichever object KeyEventHandler holds: OpenModeMenu puts the panel there, and
 * ReturnToDefaultGroup, called by the closing panel, puts the menu back. The countdown is a
 * separate routine that updateWait runs for a given date.
 */
#include "game/menu/MainMenuCanvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Platform.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "game/camera_sound/SoundManager.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

using engine::Preferences;

std::string MainMenuCanvas::developerPageURL() { return engine::Settings::GetString("developerPageURL"); }

int32_t MainMenuCanvas::RoundToPercistence(int32_t value, int32_t percistence) {
    if (percistence <= 0) return value;  // no step to round to
    // Moves up to the next multiple, even from a value that is already one: with a step of 25, 20
    // gives 25, 25 gives 50 and 0 gives 25.
    return value + percistence - value % percistence;
}

void MainMenuCanvas::OnCreate() {
    // The panels start hidden; their buttons are needed now for the highest level indices.
    if (parkourModeMenu) parkourModeMenu->BuildButtons();
    if (killerModeMenu) killerModeMenu->BuildButtons();
    WriteRewardTable();
}

void MainMenuCanvas::WriteRewardTable() {
    int32_t parkourCount = parkourModeMenu ? parkourModeMenu->levelsCount() : 0;
    int32_t killerCount = killerModeMenu ? killerModeMenu->levelsCount() : 0;
    WriteRewards(killerLevels, "KillerLevelRewardFirst_", "KillerLevelRewardNotFirst_", killerLevelsNextPassRewardMul,
                 killerCount, "KillerLevel_");
    WriteRewards(parkourLevels, "ParkourLevelRewardFirst_", "ParkourLevelRewardNotFirst_",
                 parkourLevelsNextPassRewardMul, parkourCount, "ParkourLevel_");
    // Must follow the WriteRewards calls: their rounding turns even a zero reward into a full
    // step, and would overwrite this 0.
    Preferences::SetInt("KillerLevelRewardNotFirst_19", 0);  // the twentieth killer level pays once only
    // Indices start at 0, so 20 levels give 19; a missing or empty panel gives -1.
    Preferences::SetInt("maxParkourLevelID", parkourCount - 1);
    Preferences::SetInt("maxKillerLevelID", killerCount - 1);
    Preferences::Save();
}

void MainMenuCanvas::WriteRewards(const std::vector<LevelInfo>& levels, const char* firstKey, const char* laterKey,
                                  float mul, int32_t levelsInBuild, const char* scenePrefix) {
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string n = std::to_string(i);
        Preferences::SetInt(firstKey + n, levels[i].firstPassReward);
        // Halves to even (the default rounding mode).
        auto later = static_cast<int32_t>(std::nearbyint(static_cast<float>(levels[i].firstPassReward) * mul));
        // The later reward is derived from the first one, and otherPassReward is not read: 100 at
        // a factor of 0.2 gives 20, stored as 25.
        Preferences::SetInt(laterKey + n, RoundToPercistence(later, roundPercistence));
    }
    // Covers scenes beyond the end of the table: 18 entries for 20 levels log indices 18 and 19.
    for (auto i = static_cast<int32_t>(levels.size()); i < levelsInBuild; ++i)
        engine::Log::Warning(std::string(scenePrefix) + std::to_string(i) + " has no reward in the main menu: it pays 0");
}

void MainMenuCanvas::OnStart() {
    // The countdown line shows what the update-info loader gives; without one it stays hidden.
    if (leftTimeText && !wwwLoader) leftTimeText->sceneObject().SetActive(false);
    KeyEventHandler::instance()->SetCloseEventHandler(this);
    engine::StartRoutine(this, StartSoundManager());
}

engine::Routine MainMenuCanvas::StartSoundManager() {
    co_await engine::WaitRealtime{0.05f};
    SoundManager::instance();
}

void MainMenuCanvas::OpenParkourModeMenu() { OpenModeMenu(parkourModeMenu.get()); }

void MainMenuCanvas::OpenKillerModeMenu() { OpenModeMenu(killerModeMenu.get()); }

void MainMenuCanvas::OpenModeMenu(LevelModeMenu* menu) {
    // Leaves before anything fades, so a missing panel does not cost the player the default group.
    if (!menu) return;
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    // From here the back key reaches the panel's CloseEvent instead of the quit question.
    KeyEventHandler::instance()->currentCloseHandler = menu;
    menu->FadeAlpha(true);
    FadeAlphaDefaultGroup(false);
}

void MainMenuCanvas::ReturnToDefaultGroup() {
    FadeAlphaDefaultGroup(true);
    KeyEventHandler::instance()->SetCloseEventHandler(this);
}

void MainMenuCanvas::FadeAlphaDefaultGroup(bool inOrOut) {
    FadePanel(defaultGroup.get(), inOrOut, UIFader::standartFadeInTime, 0.1f, fadeExceptions);
}

void MainMenuCanvas::OpenMoreGames() {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    engine::Platform::OpenURL(developerPageURL());
}

void MainMenuCanvas::CloseEvent() {
    DialogWindowsController* dialogs = DialogWindowsController::instance.get();
    if (!dialogs || !dialogs->currentWindow) {
        engine::Log::Warning("The main menu has no dialog window to ask whether to quit");
        return;
    }
    // The answer comes after this method has returned, so the callback holds a Ref and tests it
    // before use instead of capturing a bare this.
    engine::Ref<MainMenuCanvas> self(this);
    VBS no{[self] {
               if (self) KeyEventHandler::instance()->SetCloseEventHandler(self.get());
           },
           "No", engine::Color::FromBytes(223, 62, 62), dialogs->standartButtonColor};
    VBS yes{[] { engine::Engine::Current().Quit(); }, "Yes", engine::Color::FromBytes(201, 223, 62),
            dialogs->standartButtonColor};
    // The 2 is the number of buttons in the list and must change along with it.
    dialogs->currentWindow->SetWindow("Do you want to quit the game?", 2, {no, yes});
}

void MainMenuCanvas::FailedToLoadReleaseDate() {
    if (!leftTimeText) return;
    // OnStart hides this line when there is no loader, so it is shown again before the message is
    // set.
    leftTimeText->sceneObject().SetActive(true);
    leftTimeText->text = "Failed to load update info. Check internet connection";
}

std::string MainMenuCanvas::CountdownText(std::chrono::seconds left) {
    // Truncating division keeps the sign on every component once the date is past.
    long long total = left.count();
    // Each remainder drops the larger units before the division: 90061 s gives 1 day, 1 hour, 1
    // minute, 1 second, and -3661 s gives 0, -1, -1, -1.
    long long days = total / 86400, hours = total % 86400 / 3600, minutes = total % 3600 / 60, seconds = total % 60;
    return std::to_string(days) + " Days " + std::to_string(hours) + " Hours " + std::to_string(minutes) +
           " Minutes " + std::to_string(seconds) + " Seconds";
}

engine::Routine MainMenuCanvas::updateWait(Clock::time_point releaseDate) {
    if (leftTimeText) leftTimeText->sceneObject().SetActive(true);
    // Has no exit of its own and keeps counting below zero once the date is past. The time left is
    // taken from the clock on each pass, so late wake-ups do not add up; the first text appears
    // after one second.
    for (;;) {
        co_await engine::WaitRealtime{1};
        auto left = std::chrono::duration_cast<std::chrono::seconds>(releaseDate - now());
        if (leftTimeText) leftTimeText->text = CountdownText(left);
    }
}
