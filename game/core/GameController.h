#pragma once
// The level's state machine and every way out of a level; other subsystems address the
// level through GameController::instance.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

enum class GameType : int32_t { none = 0, parkour = 1, killer = 2 };
enum class GameState : int32_t { beforeStart = 0, running = 1, main = 2, ended = 3, paused = 4 };
enum class GameResult : int32_t { none = 0, win = 1, fail = 2 };
enum class LevelType : int32_t { parkour = 0, killer = 1 };

class EnemyController;
class PlayerController;

class IGameController {
public:
    virtual ~IGameController() = default;
    virtual void StartGame() = 0;
    virtual void EndGame() = 0;
};

class GameController : public engine::Component, public IGameController {
public:
    static inline engine::Ref<GameController> instance;
    static inline int32_t parkourLevelsCount = 15;
    static inline int32_t killerLevelsCount = 20;

    GameResult gameResult = GameResult::none;
    GameState gameState = GameState::beforeStart;
    int32_t levelResetsCount = 1;
    engine::Ref<PlayerController> player;

    virtual GameType GetGameType() const { return GameType::none; }
    virtual void OnFailedJump();
    virtual void OnJump();
    void EndGame() override;
    void StartGame() override;
    virtual void RestartLevelNoReset();
    virtual void RestartLevel();
    virtual void ReachFinish();
    virtual void ResetLevel();
    // Ropes, then swings, then ziplines back to their authored state.
    void ResetLevelObjects();
    virtual bool CanGoNextLevel();
    virtual void GotoMenu();
    virtual void NextLevel();
    virtual void ResetGameProgress();
    virtual void HandleEnemyDeath(EnemyController* enemy);
    virtual void SkipWin();

    int32_t GetCurrentLevel() const;
    int32_t GetLevelReward(int32_t levelID, LevelType type) const;
    bool IsLevelFirstPass(int32_t levelID, LevelType type) const;
    // Waits delay seconds of real time, then runs the action if set.
    engine::Routine command(std::function<void()> action, float delay);

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("levelResetsCount", &GameController::levelResetsCount).Add("player", &GameController::player);
    }

protected:
    // The number after the first "_" of currentLevel (read with the mode's default).
    static int32_t CurrentLevelNumber(const std::string& defaultLevel);
    // Marks level N of the family completed and unlocks N+1, then saves.
    static void WriteProgress(const std::string& progressPrefix, const std::string& defaultLevel);
    // Writes currentLevel for the next level of the mode and loads its scene.
    void LoadNextLevel(const std::string& mode, const std::string& scenePrefix);
    void OpenEndMenu(int32_t reward, bool firstPass);
    void ReloadScene();
    void ReloadAfterFade();
    // An interstitial 0.1 s of real time from now, when the advert service exists.
    void RequestInterstitial();
};

template <>
struct engine::EnumNames<GameState> {
    static constexpr std::array<std::pair<std::string_view, GameState>, 5> values{
        {{"beforeStart", GameState::beforeStart},
         {"running", GameState::running},
         {"main", GameState::main},
         {"ended", GameState::ended},
         {"paused", GameState::paused}}};
};
