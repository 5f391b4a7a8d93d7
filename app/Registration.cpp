#include "app/Registration.h"

#include "engine/anim/RegisterAnim.h"
#include "engine/render/RegisterRender.h"
#include "game/core/Registration.h"

void RegisterAllComponents() {
    engine::RegisterRenderComponents();
    engine::RegisterAnimComponents();
    RegisterGameCoreComponents();
}
