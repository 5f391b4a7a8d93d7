#pragma once
// Plays clips: the source's own clip (looped or once) and any number of one-shots over it.
// Playing state and play time are kept here, in real time × pitch, so a run without a sound
// device (headless, CI) behaves exactly like one with sound.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    // Volume is limited to [0, 1]: larger values play at 1.
    void SetVolume(float value);
    float Volume() const;

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Stop();
    bool IsPlaying() const { return playing || !oneShots.empty(); }
    // Seconds into the source's own clip.
    float PlayTime() const { return time; }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("clip", &AudioSource::clip)
            .Add("volume", &AudioSource::volume)
            .Add("pitch", &AudioSource::pitch)
            .Add("loop", &AudioSource::loop)
            .Add("playOnAwake", &AudioSource::playOnAwake);
    }

private:
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        float remaining = 0;  // seconds of clip left
        unsigned voice = 0;   // the output's voice, 0 without one
    };

    void UpdateVoices();

    float volume = 1;
    bool playing = false;
    float time = 0;
    unsigned voice = 0;
    std::vector<OneShot> oneShots;
};

// The ears of the scene: its volume scales everything heard.
class AudioListener : public Component {
public:
    float volume = 1;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("volume", &AudioListener::volume);
    }
};

}  // namespace engine
