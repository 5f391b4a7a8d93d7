#include "game/services/VelkorPlugin.h"

#include "engine/core/Engine.h"

void VelkorPlugin::OnCreate() {
    if (!instance) Initialize();
    else engine::Destroy(&sceneObject());
}

void VelkorPlugin::Initialize() {
    instance = this;
    engine::KeepAcrossScenes(&sceneObject());
    AdManager::instance = adManager;
    if (analytics) analytics->Init();
}

void VelkorPlugin::OnStart() {
    if (instance.get() != this) return;
    if (analytics) analytics->InternalStart();
}
