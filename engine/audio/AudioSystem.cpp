/*
 * Turns play requests into OpenAL sources, called voices here, and clips into shared buffers. The
 * constructor opens a device and a context; if either fails both pointers end up null, StartVoice
 * returns 0 and the other voice calls return at once. A voice lasts from StartVoice until its
 * caller passes it to StopVoice, even when its sound has ended sooner. LateAdvance sets the
 * listener gain once a frame, and in loopback mode RenderSamples pulls the mix into memory.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

#ifdef ALC_SOFT_loopback
constexpr int loopbackFrequency = 44100;

void RenderLoopback(ALCdevice* device, int16_t* samples, int frames) {
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render) render(device, samples, frames);
}

ALCdevice* OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open ? open(nullptr) : nullptr;
}

std::vector<ALCint> LoopbackAttributes() {
    return {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
            ALC_FREQUENCY, loopbackFrequency};
}
#else  // the browser's OpenAL renders only to the page's audio; the tests that listen run on the desktop
void RenderLoopback(ALCdevice*, int16_t*, int) {}
ALCdevice* OpenLoopback() { return nullptr; }
std::vector<ALCint> LoopbackAttributes() { return {}; }
#endif

// Keeps the value given to AL_PITCH positive: 0 or a negative pitch becomes 0.01, and 20 becomes
// 10.
float AlPitch(float pitch) { return std::clamp(pitch, 0.01f, 10.0f); }

}  // namespace

AudioSystem::AudioSystem(AudioOutput output) : output(output) {
    if (output == AudioOutput::none) return;
    device = output == AudioOutput::loopback ? OpenLoopback() : alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("No sound device: the game plays silent");
        return;
    }
    std::vector<ALCint> attributes;
    if (output == AudioOutput::loopback) attributes = LoopbackAttributes();
    // OpenAL reads the attributes up to a 0, so the list needs this end mark even when it is
    // otherwise empty.
    attributes.push_back(0);
    context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Warning("Could not start the sound device: the game plays silent");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
}

AudioSystem::~AudioSystem() {
    if (!context) return;
    // Buffers are deleted while the context is still current; the context must then be released
    // before it is destroyed, and the device closes last.
    for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<AudioSystem>() : nullptr;
}

unsigned AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    // Keyed by address with a weak reference, so the cache does not keep a clip alive and can tell
    // when its entry has expired.
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
        if (!it->second.clip.expired()) return it->second.id;
        alDeleteBuffers(1, &it->second.id);  // a new clip at a freed clip's address
        buffers.erase(it);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    // The size is in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes. A channel count
    // other than 2 is passed as mono.
    alBufferData(id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->frequency);
    buffers[clip.get()] = {clip, id};
    return id;
}

unsigned AudioSystem::StartVoice(const std::shared_ptr<AudioClip>& clip, float offset, float volume, float pitch,
                                 bool loop) {
    if (!context || !clip || clip->samples.empty()) return 0;
    ALuint source = 0;
    alGenSources(1, &source);
    // Generating a source can fail, for instance when the device has no more to give; the sound
    // then has no voice.
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // a flat game: no positional sound
    // Set before playing, so the first samples heard already have the right gain and pitch.
    SetVoice(source, volume, pitch, loop);
    alSourcef(source, AL_SEC_OFFSET, offset);
    alSourcePlay(source);
    return source;
}

void AudioSystem::SetVoice(unsigned voice, float volume, float pitch, bool loop) {
    if (!context || !voice) return;
    alSourcef(voice, AL_GAIN, volume);
    alSourcef(voice, AL_PITCH, AlPitch(pitch));
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSystem::StopVoice(unsigned voice) {
    if (!context || !voice) return;
    alSourceStop(voice);
    alDeleteSources(1, &voice);
}

void AudioSystem::LateAdvance(float) {
    if (!context) return;
    auto* listener = Engine::Current().FindObjectOfType<AudioListener>();
    // A missing or disabled listener means full gain, not silence; a negative volume counts as 0.
    alListenerf(AL_GAIN, listener && listener->Enabled() ? std::max(listener->volume, 0.0f) : 1.0f);
}

std::vector<int16_t> AudioSystem::RenderSamples(int frames) {
    // Two samples per frame, so 100 frames give 200. Outside loopback the caller gets this many
    // zeros, which is silence.
    std::vector<int16_t> samples(static_cast<size_t>(std::max(frames, 0)) * 2);
    if (output != AudioOutput::loopback || !device || frames <= 0) return samples;
    RenderLoopback(device, samples.data(), frames);
    return samples;
}

}  // namespace engine
