#pragma once
// One play request for the sound manager: which clip, how loud, at what pitch.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Registry.h"

struct SoundPlaySettings {
    float pitch = 1;
    float volume = 1;  // a player's volume is limited to [0, 1]: larger values play at 1
    std::shared_ptr<engine::AudioClip> sound;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("pitch", &SoundPlaySettings::pitch).Add("volume", &SoundPlaySettings::volume).Add("sound", &SoundPlaySettings::sound);
    }
};
