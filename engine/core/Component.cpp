/*
 * Switches a component on or off, telling the engine only when its object is live and active.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (owner && owner->live && owner->ActiveInHierarchy()) Engine::Current().OnEnabledChanged(*this);
}

}  // namespace engine
