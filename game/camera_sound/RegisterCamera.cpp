/*
 * Ties the camera component classes to string names in the component registry; this must run
 * before anything looks those names up.
 */
#include "game/camera_sound/RegisterCamera.h"

#include "game/camera_sound/CameraFollow.h"
#include "game/camera_sound/CameraTarget.h"
#include "game/camera_sound/ParalaxBackgroundCamera.h"

void RegisterCameraComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<CameraFollow>("CameraFollow");
    ComponentRegistry::Register<ParalaxBackgroundCamera>("ParalaxBackgroundCamera");
    ComponentRegistry::Register<CameraTarget>("CameraTarget");
}
