/*
 * Enters the sound manager in the component registry by name.
 */
#include "game/camera_sound/RegisterSound.h"

#include "engine/core/Registry.h"
#include "game/camera_sound/SoundManager.h"

void RegisterSoundComponents() { engine::ComponentRegistry::Register<SoundManager>("SoundManager"); }
