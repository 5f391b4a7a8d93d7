#include "app/Registration.h"

#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "game/core/Registration.h"

void RegisterAllComponents() {
    engine::RegisterRenderComponents();
    RegisterPhysicsComponents();
    RegisterGameCoreComponents();
}
