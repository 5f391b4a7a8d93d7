#pragma once
// A sound loaded from a WAV file: 16-bit samples, interleaved when stereo. Clips are
// packaged resources named by path ("Sounds/click"), loaded once and shared.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace engine {

class AudioClip {
public:
    std::string name;  // the resource path it was loaded from
    int frequency = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float Length() const { return frequency > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(frequency) : 0; }
    // Largest sample magnitude, 0..1.
    float Peak() const;

    // Decodes any WAV SDL reads into 16-bit samples; null (logged) when it can not.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string name);
    // The clip of a resource path, loaded once; null (logged once) when absent.
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
    // Every clip in a resource folder (authored and generated), ordered by name.
    static std::vector<std::shared_ptr<AudioClip>> LoadAll(const std::string& resourceFolder);
};

template <>
struct AssetLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(const std::string& path) { return AudioClip::Load(path); }
};

}  // namespace engine
