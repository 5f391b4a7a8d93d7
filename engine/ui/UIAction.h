#pragma once
// A handler named in content: send `message` (with an optional argument) to `target`.
#include <string>

#include "engine/core/Registry.h"

namespace engine {


struct UIAction {
    Ref<SceneObject> target;
    std::string message;
    Json argument;

    // Logs when the target is gone or has no such handler.
    void Invoke() const;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("target", &UIAction::target).Add("message", &UIAction::message).Add("argument", &UIAction::argument);
    }
};

void InvokeAll(const std::vector<UIAction>& actions);

}  // namespace engine
