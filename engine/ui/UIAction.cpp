/*
 * Delivers authored messages to scene objects; a missing target or an unhandled message ends in a
 * log warning, and later actions still run.
 */
#include "engine/ui/UIAction.h"

#include "engine/core/Log.h"

namespace engine {

void UIAction::Invoke() const {
    if (!target) {
        Log::Warning("UI action '" + message + "' has no target");
        return;
    }
    if (!SendMessage(*target, message, argument))
        Log::Warning("UI action '" + message + "': no handler on " + target->Path());
}

void InvokeAll(const std::vector<UIAction>& actions) {
    for (const UIAction& action : actions) action.Invoke();
}

}  // namespace engine
