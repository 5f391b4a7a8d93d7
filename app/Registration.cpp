#include "app/Registration.h"

#include "engine/physics/RegisterPhysics.h"
#include "game/core/Registration.h"

void RegisterAllComponents() {
    RegisterPhysicsComponents();
    RegisterGameCoreComponents();
}
