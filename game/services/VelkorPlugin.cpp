/*
 * Publishes the service singletons from the first plugin created, then starts analytics and the
 * geolocation request in OnStart. A later plugin finds the instance taken and publishes nothing.
 */
#include "game/services/VelkorPlugin.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void VelkorPlugin::OnCreate() {
    if (!instance) Initialize();
    else engine::Destroy(&sceneObject());
}

void VelkorPlugin::Initialize() {
    instance = this;
    engine::KeepAcrossScenes(&sceneObject());
    AdManager::instance = adManager;
    if (analytics) analytics->Init();
    // The three pointers are set before any of the Initialize calls below, so those can reach one
    // another through them.
    Velkor::Data::IPManager::instance = ipManager;
    Velkor::Data::JSONManager::instance = jsonManager;
    Velkor::Common::VUtils::instance = vUtils;
    if (ipManager) ipManager->Initialize();
    if (jsonManager) jsonManager->Initialize();
    if (vUtils) vUtils->Initialize();
}

void VelkorPlugin::OnStart() {
    // A duplicate can still be started before its destruction takes effect.
    if (instance.get() != this) return;
    if (analytics) analytics->InternalStart();
    if (ipManager) {
        Velkor::Data::GeoLocationRequest request;
        request.callback = [](const std::optional<Velkor::Data::GeoLocationInfo>& info) {
            if (info) engine::Log::Info(info->country);
        };
        ipManager->GetGeoLocation(std::move(request));
    }
}
