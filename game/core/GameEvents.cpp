/*
 * Keeps one list of actions per game event and a separate record of who registered them by UID.
 * Registering adds to both, and unregistering uses the record to find the list and the action to
 * take off. Raising an event calls its actions in the order they were added. The lists and the
 * record are static, so they outlive a scene until they are cleared.
 */
#include "game/core/GameEvents.h"

#include <algorithm>

#include "engine/core/Log.h"

GameEvents::Chain GameEvents::OnLevelLoaded;
GameEvents::Chain GameEvents::OnStartRunning;
GameEvents::Chain GameEvents::OnJumpFailed;
GameEvents::Chain GameEvents::OnJump;
GameEvents::Chain GameEvents::OnLevelReset;
GameEvents::Chain GameEvents::OnEnd;
std::optional<std::vector<GameActionInvoker>> GameEvents::gameActionInvokers;

GameEvents::Chain* GameEvents::ChainOf(GameEvent gameEvent) {
    switch (gameEvent) {
        case GameEvent::loadLevel: return &OnLevelLoaded;
        case GameEvent::startRunning: return &OnStartRunning;
        case GameEvent::onJumpFailed: return &OnJumpFailed;
        case GameEvent::onJump: return &OnJump;
        case GameEvent::onLevelReset: return &OnLevelReset;
        case GameEvent::end: return &OnEnd;
    }
    // Reached only by a value outside the enum; callers treat null as no list.
    return nullptr;
}

void GameEvents::RegisterEvent(const GameActionInvoker& actionInvoker) {
    if (!gameActionInvokers) gameActionInvokers.emplace();
    // The flag of the invoker already recorded decides, not the new one's.
    const GameActionInvoker* recorded = GetGameActionInvoker(actionInvoker.actionUID);
    if (recorded && !recorded->allowMultiInvokation) {
        engine::Log::Info("Non multi-invokable action can not be registered few times!");
        return;
    }
    // UID 0 means unrecorded: such an action can be registered repeatedly, and neither
    // UnregisterEvent nor UnregisterAllEvents takes it off.
    if (actionInvoker.actionUID != 0) gameActionInvokers->push_back(actionInvoker);
    Chain* chain = ChainOf(actionInvoker.triggerEvent);
    if (chain && actionInvoker.action) chain->push_back(actionInvoker.action);
}

namespace {

// Takes the last occurrence of an equal action off the chain.
void RemoveLastOccurrence(GameEvents::Chain& chain, const GameAction& action) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (*it == action) {
            // A reverse iterator's base is one element further on, so the next one's base is the
            // element found. Erasing invalidates the iterators, hence the return at once.
            chain.erase(std::next(it).base());
            return;
        }
}

}  // namespace

void GameEvents::UnregisterEvent(uint32_t actionInvokerUID) {
    const GameActionInvoker* invoker = GetGameActionInvoker(actionInvokerUID);
    if (!invoker) return;
    if (Chain* chain = ChainOf(invoker->triggerEvent); chain && invoker->action)
        RemoveLastOccurrence(*chain, invoker->action);
    // Comes last because invoker points into the list this erases from.
    RemoveGameAction(actionInvokerUID);
}

void GameEvents::UnregisterAllEvents() {
    if (gameActionInvokers) {
        for (const GameActionInvoker& each : *gameActionInvokers) {
            // Never null, since each is itself in the list being searched.
            const GameActionInvoker* first = GetGameActionInvoker(each.actionUID);
            if (Chain* chain = ChainOf(first->triggerEvent); chain && first->action)
                RemoveLastOccurrence(*chain, first->action);
        }
    }
    // Leaves an empty record. Actions without an entry in it stay on their lists.
    gameActionInvokers.emplace();
}

void GameEvents::TriggerEvent(GameEvent gameEvent) {
    switch (gameEvent) {
        case GameEvent::end:
            // Raised first, as the listeners would otherwise be gone before they hear of the end.
            Raise(OnEnd);
            UnregisterAllEvents();
            return;
        default:
            if (Chain* chain = ChainOf(gameEvent)) Raise(*chain);
    }
}

bool GameEvents::GameActionExists(uint32_t gameActionUID) { return GetGameActionInvoker(gameActionUID) != nullptr; }

// Returns the earliest record with that UID, or null. The pointer holds only until the record list
// changes.
const GameActionInvoker* GameEvents::GetGameActionInvoker(uint32_t gameActionUID) {
    if (!gameActionInvokers) return nullptr;
    for (const GameActionInvoker& invoker : *gameActionInvokers)
        if (invoker.actionUID == gameActionUID) return &invoker;
    return nullptr;
}

void GameEvents::RemoveGameAction(uint32_t gameActionUID) {
    if (!gameActionInvokers) return;
    std::erase_if(*gameActionInvokers, [&](const GameActionInvoker& i) { return i.actionUID == gameActionUID; });
}

void GameEvents::Raise(const Chain& chain) {
    if (chain.empty()) return;
    // Actions may register or unregister while they run, which would invalidate a loop over the
    // live list. One removed during the round is still called in it, and one added waits for the
    // next.
    Chain snapshot = chain;
    for (const GameAction& action : snapshot) action();
}
