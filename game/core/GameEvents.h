#pragma once
// The level event bus: a process-wide publish/subscribe hub. Each subscription carries a fixed
// UID so that a listener is not registered twice and all can be torn down when a level is left.
#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/GameAction.h"

enum class GameEvent : int32_t { loadLevel = 0, startRunning = 1, onJumpFailed = 2, onJump = 3, onLevelReset = 4, end = 5 };

struct GameActionInvoker {
    GameActionInvoker(uint32_t _actionUID, GameEvent _triggerEvent, GameAction _action, bool _ami = false)
        : actionUID(_actionUID), action(std::move(_action)), triggerEvent(_triggerEvent), allowMultiInvokation(_ami) {}

    uint32_t actionUID;
    GameAction action;
    GameEvent triggerEvent;
    bool allowMultiInvokation = false;
};

class GameEvents {
public:
    using Chain = std::vector<GameAction>;

    static Chain OnLevelLoaded;
    static Chain OnStartRunning;
    static Chain OnJumpFailed;
    static Chain OnJump;
    static Chain OnLevelReset;
    static Chain OnEnd;
    // Null until the first registration.
    static std::optional<std::vector<GameActionInvoker>> gameActionInvokers;

    static void RegisterEvent(const GameActionInvoker& actionInvoker);
    static void UnregisterEvent(uint32_t actionInvokerUID);
    static void UnregisterAllEvents();
    static void TriggerEvent(GameEvent gameEvent);
    static bool GameActionExists(uint32_t gameActionUID);
    static const GameActionInvoker* GetGameActionInvoker(uint32_t gameActionUID);
    static void RemoveGameAction(uint32_t gameActionUID);

    // Calls every listener of the chain once per occurrence, on a snapshot taken now.
    static void Raise(const Chain& chain);
    // The chain of an event; null for a value outside the enumeration.
    static Chain* ChainOf(GameEvent gameEvent);
};

// The fixed listener UIDs of the game.
namespace GameEventUID {
constexpr uint32_t playerOnJumpFailed = 9;
constexpr uint32_t playerOnJump = 11;
constexpr uint32_t controllerOnJump = 20;
constexpr uint32_t controllerOnFailedJump = 21;
constexpr uint32_t playerOnGameEnd = 22;
constexpr uint32_t cameraOnStartRunning = 23;
constexpr uint32_t playerOnLevelReset = 24;
constexpr uint32_t launchPadLevelReset = 25;
constexpr uint32_t tutorialOnJump = 26;
constexpr uint32_t tutorialOnLevelReset = 27;
constexpr uint32_t tutorialOnJumpFailed = 28;
constexpr uint32_t tutorialOnStartRunning = 29;
constexpr uint32_t trailerStartChangeSkin = 30;
constexpr uint32_t motionCaptureOnJump = 31;
}  // namespace GameEventUID
