#include "app/Registration.h"

#include "engine/anim/RegisterAnim.h"
#include "game/core/Registration.h"

void RegisterAllComponents() {
    engine::RegisterAnimComponents();
    RegisterGameCoreComponents();
}
