/*
 * Scales the authored volume of the AudioSource on the same object by the saved effects volume,
 * once at start.
 */
#include "game/level_objects/CircularSaw.h"

#include "engine/audio/AudioSource.h"
#include "engine/io/Preferences.h"

void CircularSaw::OnStart() {
    auto* source = sceneObject().GetComponent<engine::AudioSource>();
    if (!source) return;
    startVolume = source->Volume();
    source->SetVolume(startVolume * engine::Preferences::GetFloat("effectsVolume", 1));
}
