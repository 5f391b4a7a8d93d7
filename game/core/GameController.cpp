/*
 * Drives a level from its start to its end menu, reload or reset. StartGame sets the running
 * state, a jump event, failed or not, sets main, and the finish counts only from there. Ways out
 * of the level raise OnEnd while the listeners are still registered and unregister them
 * afterwards. Progress, rewards and the current level live in preferences, under keys built from
 * the level number, so they carry over between scenes.
 */
#include "game/core/GameController.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/level_objects/Rope.h"
#include "game/level_objects/Swings.h"
#include "game/level_objects/Zipline.h"
#include "game/ragdoll/PlayerController.h"
#include "game/services/ads/AdManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/DialogWindowsController.h"

using engine::Preferences;

void GameController::OnCreate() { instance = this; }

void GameController::OnEnable() {
    if (Slowmotion::IsRunning()) Slowmotion::_instance->StopSlowmotion();
    // The bound methods are virtual, so a derived controller's override is what runs. Both
    // registrations end with UnregisterAllEvents.
    GameEvents::RegisterEvent(GameActionInvoker(GameEventUID::controllerOnJump, GameEvent::onJump,
                                                GameAction::Bind<GameController>(this, &GameController::OnJump)));
    GameEvents::RegisterEvent(GameActionInvoker(GameEventUID::controllerOnFailedJump, GameEvent::onJumpFailed,
                                                GameAction::Bind<GameController>(this, &GameController::OnFailedJump)));
}

void GameController::OnStart() { RequestInterstitial(); }

void GameController::RequestInterstitial() {
    if (!AdManager::instance) return;
    engine::StartRoutine(this, command(
                                   [] {
                                       // Checked again because the service may have gone during
                                       // the wait.
                                       if (AdManager::instance) AdManager::instance->ShowInterstitial(InterstitialParams{});
                                   },
                                   0.1f));
}

// Waits in real time, so slow motion does not stretch the delay. The action is taken by value
// because the routine outlives the call that made it; a reference to a temporary would dangle
// after the wait.
engine::Routine GameController::command(std::function<void()> action, float delay) {
    co_await engine::WaitRealtime{delay};
    if (action) action();
}

void GameController::OnFailedJump() { gameState = GameState::main; }

void GameController::OnJump() { gameState = GameState::main; }

void GameController::StartGame() {
    if (player) player->StartRunning();
    gameState = GameState::running;
    GameEvents::Raise(GameEvents::OnStartRunning);
}

// Any state but main is ignored, so a second touch of the finish has no effect. The state changes
// before OnEnd is raised, which also stops a listener from ending the level twice.
void GameController::ReachFinish() {
    if (gameState != GameState::main) return;
    engine::Log::Info("Game ended");
    gameResult = GameResult::win;
    gameState = GameState::ended;
    GameEvents::Raise(GameEvents::OnEnd);
    GameEvents::UnregisterAllEvents();
    EndGame();
}

void GameController::HandleEnemyDeath(EnemyController*) {}

// Unlike ReachFinish, this wins from any state.
void GameController::SkipWin() {
    gameResult = GameResult::win;
    gameState = GameState::ended;
    GameEvents::Raise(GameEvents::OnEnd);
    GameEvents::UnregisterAllEvents();
    GameCanvas* hud = GameCanvas::instance.get();
    if (GetGameType() == GameType::killer && hud && hud->enemiesLeftGroup) hud->enemiesLeftGroup->SetActive(false);
    EndGame();
}

void GameController::EndGame() {
    int32_t levelID = GetCurrentLevel();
    // Any game type other than parkour, none included, is treated as killer.
    LevelType type = GetGameType() == GameType::parkour ? LevelType::parkour : LevelType::killer;
    // Read before the progress is written, so a first win pays the first-pass reward.
    int32_t reward = GetLevelReward(levelID, type);
    bool firstPass = IsLevelFirstPass(levelID, type);
    OpenEndMenu(reward, firstPass);
}

// The HUD is not part of every scene (tests, tools): without it there is no menu to open.
void GameController::OpenEndMenu(int32_t reward, bool firstPass) {
    if (GameCanvas::instance) GameCanvas::instance->OpenGameEndMenu(true, reward, firstPass);
}

// "Parkour_7" gives 7. The whole rest after the first underscore must be a number: "Parkour",
// "Parkour_", "Parkour_7a" and "Parkour_1_2" all give 0 with a warning.
int32_t GameController::CurrentLevelNumber(const std::string& defaultLevel) {
    std::string level = Preferences::GetString("currentLevel", defaultLevel);
    size_t underscore = level.find('_');
    int32_t number = 0;
    if (underscore != std::string::npos) {
        const char* begin = level.data() + underscore + 1;
        const char* end = level.data() + level.size();
        auto [stop, error] = std::from_chars(begin, end, number);
        if (error == std::errc() && stop == end) return number;
    }
    engine::Log::Warning("Unreadable currentLevel '" + level + "': level 0 is used");
    return 0;
}

int32_t GameController::GetCurrentLevel() const { return CurrentLevelNumber("0_0"); }

// A progress value of 2 means completed and selects the repeat reward. For killer level 3 that
// reads "KillerLevelRewardNotFirst_3", otherwise "KillerLevelRewardFirst_3"; a missing reward key
// gives 0. Progress keys start in lower case and reward keys in upper case.
int32_t GameController::GetLevelReward(int32_t levelID, LevelType type) const {
    std::string progressKey, firstKey, repeatKey;
    std::string n = std::to_string(levelID);
    if (type == LevelType::killer) {
        progressKey = "killerLevelProgress_" + n;
        firstKey = "KillerLevelRewardFirst_" + n;
        repeatKey = "KillerLevelRewardNotFirst_" + n;
    } else if (type == LevelType::parkour) {
        progressKey = "parkourLevelProgress_" + n;
        firstKey = "ParkourLevelRewardFirst_" + n;
        repeatKey = "ParkourLevelRewardNotFirst_" + n;
    } else {
        return -1;
    }
    return Preferences::GetInt(Preferences::GetInt(progressKey, 0) == 2 ? repeatKey : firstKey, 0);
}

bool GameController::IsLevelFirstPass(int32_t levelID, LevelType type) const {
    std::string n = std::to_string(levelID);
    if (type == LevelType::parkour) return Preferences::GetInt("parkourLevelProgress_" + n, 0) != 2;
    if (type == LevelType::killer) return Preferences::GetInt("killerLevelProgress_" + n, 0) != 2;
    return false;
}

// On level 4 this stores 2 for level 4 and 1 for level 5. Once it has run, GetLevelReward and
// IsLevelFirstPass see a repeat, so the reward must be read first.
void GameController::WriteProgress(const std::string& progressPrefix, const std::string& defaultLevel) {
    int32_t n = CurrentLevelNumber(defaultLevel);
    Preferences::SetInt(progressPrefix + std::to_string(n), 2);
    std::string nextKey = progressPrefix + std::to_string(n + 1);
    // Only an untouched level is opened; a replay must not turn a completed next level from 2 back
    // to 1.
    if (Preferences::GetInt(nextKey, 0) == 0) Preferences::SetInt(nextKey, 1);
    Preferences::Save();
}

// With a highest ID of 15, level 14 gives true and level 15 false. A missing highest ID counts as
// 0, which gives false.
bool GameController::CanGoNextLevel() {
    bool parkour = GetGameType() == GameType::parkour;
    int32_t n = CurrentLevelNumber(parkour ? "Parkour_0" : "Killer_0");
    return n < Preferences::GetInt(parkour ? "maxParkourLevelID" : "maxKillerLevelID", 0);
}

// The base version only drops the registered listeners and loads no scene; the same goes for
// NextLevel.
void GameController::GotoMenu() { GameEvents::UnregisterAllEvents(); }

void GameController::NextLevel() { GameEvents::UnregisterAllEvents(); }

// The new level is stored before its scene loads, because the next controller finds its level
// number there. Whether a next level exists is not checked here; CanGoNextLevel answers that.
void GameController::LoadNextLevel(const std::string& mode, const std::string& scenePrefix) {
    int32_t n = CurrentLevelNumber(mode + "_0");
    Preferences::SetString("currentLevel", mode + "_" + std::to_string(n + 1));
    Preferences::Save();
    engine::Engine::Current().LoadScene(scenePrefix + std::to_string(n + 1));
}

void GameController::ReloadScene() {
    engine::Engine& engine = engine::Engine::Current();
    int index = engine.ActiveScene().buildIndex;
    // A scene with a negative build index can only be loaded again by its name.
    if (index >= 0) engine.LoadScene(index);
    else engine.LoadScene(engine.ActiveScene().name);
}

void GameController::RestartLevelNoReset() {
    GameEvents::Raise(GameEvents::OnEnd);
    GameEvents::UnregisterAllEvents();
    // The reload comes after 0.5 s and the advert request after 0.1 s, both in real time, so the
    // advert is asked for before the scene goes.
    ReloadAfterFade();
    RequestInterstitial();
}

void GameController::ReloadAfterFade() {
    if (GameCanvas::instance) GameCanvas::instance->FadeLoadingScreen(true);
    engine::StartRoutine(this, command([this] { ReloadScene(); }, 0.5f));
}

void GameController::RestartLevel() {
    // The count falls by one with each reset in place. An authored 3 allows two resets (3 to 2, 2
    // to 1) and then a full reload; the default 1 reloads at once.
    if (levelResetsCount < 2) {
        engine::Log::Info("Restart");
        GameEvents::Raise(GameEvents::OnEnd);
        GameEvents::UnregisterAllEvents();
        ReloadAfterFade();
    } else {
        engine::Log::Info("Reset!");
        ResetLevel();
    }
    RequestInterstitial();
}

// Resets the level without loading the scene. The listeners stay registered, since they are needed
// for the next attempt.
void GameController::ResetLevel() {
    gameState = GameState::beforeStart;
    levelResetsCount -= 1;
    if (Slowmotion::IsRunning()) Slowmotion::_instance->StopSlowmotion();
    // Set after slow motion has been stopped, so that normal speed has the last word.
    engine::Time::SetTimeScale(1);
    GameEvents::Raise(GameEvents::OnLevelReset);
    ResetLevelObjects();
}

void GameController::ResetLevelObjects() {
    for (Rope* rope : engine::FindObjectsOfType<Rope>()) rope->LevelReset();
    for (Swings* swing : engine::FindObjectsOfType<Swings>()) swing->LevelReset();
    for (Zipline* zipline : engine::FindObjectsOfType<Zipline>()) zipline->LevelReset();
}

void GameController::ResetGameProgress() {
    DialogWindowsController* dialogs = DialogWindowsController::instance.get();
    // The question is shown in the window that is already open; without one, nothing happens and
    // nothing is deleted.
    if (!dialogs || !dialogs->currentWindow) return;
    VBS no{nullptr, "No", engine::Color::FromBytes(223, 62, 62), dialogs->standartButtonColor};
    VBS yes{[this] {
                engine::Preferences::DeleteAll();
                GotoMenu();
            },
            "Yes", engine::Color::FromBytes(201, 223, 62), dialogs->standartButtonColor};
    dialogs->currentWindow->SetWindow("Are you sure you want to reset game progress?", 2, {no, yes});
}
