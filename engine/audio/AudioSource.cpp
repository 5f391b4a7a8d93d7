/*
 * Starts, times and ends sounds, mirroring each to an AudioSystem voice when there is an output.
 * Play and PlayOneShot open voices, OnUpdate advances the clocks and closes what has run out, and
 * UpdateVoices hands on the present settings. Disabling or destroying the component goes through
 * Stop, which closes its voices. Voice 0 stands for no voice, and AudioSystem ignores calls made
 * with it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    UpdateVoices();
}

float AudioSource::Volume() const { return std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    AudioSystem* output = AudioSystem::Current();
    if (output) output->StopVoice(voice);
    voice = 0;
    time = 0;
    playing = clip && clip->Length() > 0;
    if (playing && output) voice = output->StartVoice(clip, 0, Volume(), pitch, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || oneShot->Length() <= 0) return;
    float scale = std::max(volumeScale, 0.0f);
    unsigned id = 0;
    if (AudioSystem* output = AudioSystem::Current())
        id = output->StartVoice(oneShot, 0, std::min(Volume() * scale, 1.0f), pitch, false);
    oneShots.push_back({std::move(oneShot), scale, 0, id});
    // Read from the stored entry because oneShot was moved from. Counted in clip seconds: a 2 s
    // clip at pitch 2 ends after 1 s.
    oneShots.back().remaining = oneShots.back().clip->Length();
}

void AudioSource::Stop() {
    AudioSystem* output = AudioSystem::Current();
    if (output) {
        output->StopVoice(voice);
        for (auto& shot : oneShots) output->StopVoice(shot.voice);
    }
    voice = 0;
    playing = false;
    time = 0;
    oneShots.clear();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnUpdate() {
    if (!playing && oneShots.empty()) return;  // an idle source has nothing to advance
    // Sound runs in real time, sped up or slowed by its pitch.
    float step = Time::UnscaledDeltaTime() * std::max(pitch, 0.0f);
    AudioSystem* output = AudioSystem::Current();
    if (playing) {
        float length = clip ? clip->Length() : 0;
        time += step;
        if (length <= 0) {
            playing = false;
        } else if (time >= length) {
            if (loop) {
                // Keeps the overshoot: a 1.5 s clip at time 3.2 goes on from 0.2.
                time = std::fmod(time, length);
            } else {
                playing = false;
                time = 0;
                if (output) output->StopVoice(voice);
                voice = 0;
            }
        }
    }
    for (auto& shot : oneShots) shot.remaining -= step;
    // Partition keeps the finished entries intact at the end, so their voices can be stopped
    // before the erase.
    auto done = std::partition(oneShots.begin(), oneShots.end(), [](const OneShot& s) { return s.remaining > 0; });
    if (output)
        for (auto it = done; it != oneShots.end(); ++it) output->StopVoice(it->voice);
    oneShots.erase(done, oneShots.end());
    UpdateVoices();
}

// Called each running frame since pitch and loop are public fields that change without a setter.
void AudioSource::UpdateVoices() {
    AudioSystem* output = AudioSystem::Current();
    if (!output) return;
    output->SetVoice(voice, Volume(), pitch, loop);
    for (auto& shot : oneShots) output->SetVoice(shot.voice, std::min(Volume() * shot.volumeScale, 1.0f), pitch, false);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
