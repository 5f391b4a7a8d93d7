#pragma once
// A video streamed from a web address and decoded by libmpv on its own threads; the frame loop
// only copies the newest frame out, never waits. The sound is not played (the game's audio is
// not routed through the player). Only http and https addresses are opened; the stream has a
// network time-out and a buffer limit. Builds without libmpv (the browser's) open nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VideoFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

class VideoStream {
public:
    // Starts playing the address (looped); null after a log line when it can not be opened.
    static std::unique_ptr<VideoStream> Open(const std::string& url, double networkTimeoutSeconds = 10);
    ~VideoStream();  // stops the video and releases the player
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Copies a frame that is newer than the last one copied into `frame`; false when none came.
    bool TakeNewFrame(VideoFrame& frame);
    // True once the player gave up on the address (unreachable, not a video).
    bool Failed();

    struct Player;

private:
    explicit VideoStream(std::unique_ptr<Player> player);
    std::unique_ptr<Player> player;
};

}  // namespace engine
