#pragma once
// The sound output on OpenAL Soft: the device, one voice per playing source or one-shot and
// one buffer per clip. Without a device every call is a no-op and sources keep time alone.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/EngineSystem.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

enum class AudioOutput {
    device,    // the default sound device, silent when none opens
    loopback,  // mixed into memory on request (tests)
    none,      // no output at all (headless runs)
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioOutput output = AudioOutput::device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running engine's audio output, or null.
    static AudioSystem* Current();
    bool HasOutput() const { return context != nullptr; }

    // A voice playing the clip from `offset` seconds; 0 without output.
    unsigned StartVoice(const std::shared_ptr<AudioClip>& clip, float offset, float volume, float pitch, bool loop);
    void SetVoice(unsigned voice, float volume, float pitch, bool loop);
    void StopVoice(unsigned voice);

    void LateAdvance(float dt) override;  // listener volume
    // Loopback only: mixes the next frames as interleaved stereo 16-bit samples at 44100 Hz.
    std::vector<int16_t> RenderSamples(int frames);

private:
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);

    AudioOutput output;
    ALCdevice_struct* device = nullptr;
    ALCcontext_struct* context = nullptr;
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned id = 0;
    };
    std::map<const AudioClip*, Buffer> buffers;
};

}  // namespace engine
