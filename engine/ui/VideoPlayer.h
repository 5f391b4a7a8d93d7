#pragma once
// Plays a video from a web address into the Image on its own object: each new frame of the
// stream is copied into the image's texture. Disabling the object stops the video and releases
// the player; so does a stream that can not be played (after a log line).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/io/VideoStream.h"
#include "engine/render/Texture.h"

namespace engine {

class VideoPlayer : public Component {
public:
    std::string url;

    void Play();
    void Stop();
    bool IsPlaying() const { return stream != nullptr; }
    // Frames shown since Play (tests, the debug overlay).
    int FramesShown() const { return framesShown; }

    void OnUpdate() override;
    void OnDisable() override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("url", &VideoPlayer::url);
    }

private:
    void Show(const VideoFrame& shown);

    std::unique_ptr<VideoStream> stream;
    VideoFrame frame;
    std::shared_ptr<Texture> texture;
    int framesShown = 0;
};

}  // namespace engine
