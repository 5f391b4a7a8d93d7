#include "app/Registration.h"

#include "engine/anim/RegisterAnim.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "game/camera_sound/RegisterCamera.h"
#include "game/core/Registration.h"
#include "game/level_objects/RegisterLevelObjects.h"

void RegisterAllComponents() {
    engine::RegisterRenderComponents();
    RegisterPhysicsComponents();
    engine::RegisterAnimComponents();
    RegisterGameCoreComponents();
    RegisterLevelObjectComponents();
    RegisterCameraComponents();
}
