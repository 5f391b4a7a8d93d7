/*
 * Adds up game time and destroys the component's own object, even when the height tested is that
 * of a tracked part.
 */
#include "game/menu/RemoveOutOfView.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

void RemoveOutOfView::OnUpdate() {
    age += engine::Time::DeltaTime();
    const engine::SceneObject& part = tracked ? *tracked : sceneObject();
    if (part.transform.Position().y < minY || age > maxLifetime) engine::Destroy(&sceneObject());
}
