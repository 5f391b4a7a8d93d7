/*
 * Moves its object by the raw input axes, scaled by frame time so speed does not depend on frame
 * rate.
 */
#include "game/camera_sound/CameraTarget.h"

#include "engine/core/Time.h"
#include "engine/render/Input.h"

void CameraTarget::OnUpdate() {
    glm::vec3 axes(engine::Input::GetAxisRaw("Horizontal"), engine::Input::GetAxisRaw("Vertical"), 0);
    transform().SetLocalPosition(transform().localPosition() + axes * speed * engine::Time::DeltaTime());
}
