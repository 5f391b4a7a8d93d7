/*
 * Decodes WAV files into 16-bit samples, mono or stereo, at the file's own rate. LoadAll gathers
 * the clip names of a folder and hands each to Load, which looks the file up through the resource
 * cache and lets FromFile decode it. A clip that fails is logged and comes back null, and LoadAll
 * leaves it out.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

float AudioClip::Peak() const {
    int peak = 0;
    // Widened to int before abs, as 32768 doesn't fit in 16 bits. A sample of -32768 gives a peak
    // of exactly 1, one of 32767 just under it; a clip without samples gives 0.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32768.0f;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string name) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) {
        Log::Error("Could not read the sound " + file.string() + ": " + SDL_GetError());
        return nullptr;
    }
    // Mono and stereo keep their channels; a file with more is converted down to two.
    int channels = std::clamp<int>(spec.channels, 1, 2);
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          spec.freq) < 0) {
        Log::Error("Could not convert the sound " + file.string() + ": " + SDL_GetError());
        SDL_FreeWAV(data);
        return nullptr;
    }
    // SDL converts in place and may need more room than the source on the way: 1000 bytes with a
    // len_mult of 2 take a 2000 byte buffer.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, convert.len_mult)));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(length);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
        Log::Error("Could not convert the sound " + file.string() + ": " + SDL_GetError());
        return nullptr;
    }
    // SDL sets len_cvt only when it converts; data already in the wanted format keeps its loaded
    // length.
    size_t bytes = convert.needed ? static_cast<size_t>(convert.len_cvt) : length;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = spec.freq;
    clip->channels = channels;
    // Counts single samples, not frames, so a stereo frame takes two. The division drops an
    // incomplete last sample: 1001 bytes give 500.
    clip->samples.resize(bytes / sizeof(int16_t));
    std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(int16_t));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    return Resources::Cached<AudioClip>(resourcePath, [&]() -> std::shared_ptr<AudioClip> {
        auto file = Resources::Find(resourcePath, {".wav"});
        if (!file) {
            Log::Warning("Sound not found: " + resourcePath);
            return nullptr;
        }
        return FromFile(*file, resourcePath);
    });
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::LoadAll(const std::string& resourceFolder) {
    // Resource paths are the game's own names: nothing may climb out of the roots.
    for (const auto& part : std::filesystem::path(resourceFolder))
        if (part == "..") {
            Log::Warning("Sound folder outside the resources: " + resourceFolder);
            return {};
        }
    std::set<std::string> names;  // authored and generated folders may both hold clips
    for (const auto& root : {Resources::ContentDir(), Resources::GeneratedDir()}) {
        std::error_code error;
        // The error code keeps a folder missing from one root from throwing; the loop then just
        // finds nothing there.
        for (const auto& entry : std::filesystem::directory_iterator(root / resourceFolder, error))
            if (entry.is_regular_file() && entry.path().extension() == ".wav")
                names.insert(entry.path().stem().string());
    }
    std::vector<std::shared_ptr<AudioClip>> clips;
    // The set hands out its names sorted, so the clips' order doesn't depend on how the file
    // system lists them.
    for (const std::string& name : names)
        if (auto clip = Load(resourceFolder + "/" + name)) clips.push_back(std::move(clip));
    return clips;
}

}  // namespace engine
