#include "engine/io/VideoStream.h"

#include "engine/core/Log.h"
#include "engine/io/Http.h"

#if GAME_HAS_MPV
#include <mpv/client.h>
#include <mpv/render.h>

#include <atomic>
#endif

namespace engine {

#if GAME_HAS_MPV
struct VideoStream::Player {
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::atomic<bool> frameReady{false};
    bool failed = false;

    ~Player() {
        if (render) mpv_render_context_free(render);  // before the core, as libmpv requires
        if (mpv) mpv_terminate_destroy(mpv);
    }
    // Runs on a thread of libmpv's choosing, where calling back into libmpv is not allowed; so it
    // only raises the flag and leaves the work to TakeNewFrame.
    static void OnUpdate(void* self) { static_cast<Player*>(self)->frameReady = true; }
};

namespace {

// Every option that would let the address or the file reach beyond one plain web stream is off.
bool Configure(mpv_handle* mpv, double networkTimeoutSeconds) {
    const std::pair<const char*, std::string> options[] = {
        {"vo", "libmpv"},
        {"ao", "null"},
        {"aid", "no"},
        {"hwdec", "no"},
        {"loop-file", "inf"},
        {"config", "no"},
        {"terminal", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"input-default-bindings", "no"},
        {"network-timeout", std::to_string(networkTimeoutSeconds)},
        {"demuxer-max-bytes", "64MiB"},
        // ffmpeg follows redirects itself: only its web protocols may be reached that way.
        {"stream-lavf-o", "protocol_whitelist=[http,https,tcp,tls]"},
    };
    for (const auto& [name, value] : options) {
        // Options are set before mpv_initialize, and a single refusal stops the start, so the
        // player never runs with only part of the list applied.
        if (mpv_set_option_string(mpv, name, value.c_str()) < 0) {
            Log::Warning(std::string("Video player: option ") + name + " was refused");
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<VideoStream> VideoStream::Open(const std::string& url, double networkTimeoutSeconds) {
    if (!IsHttpUrl(url)) {
        Log::Warning("Video not played: '" + url + "' is not an http or https address");
        return nullptr;
    }
    auto player = std::make_unique<Player>();
    player->mpv = mpv_create();
    if (!player->mpv || !Configure(player->mpv, networkTimeoutSeconds) || mpv_initialize(player->mpv) < 0) {
        Log::Warning("Video player could not start");
        return nullptr;
    }
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&player->render, player->mpv, params) < 0) {
        Log::Warning("Video player: no software renderer");
        return nullptr;
    }
    // The callback keeps a raw pointer to the Player. It stays valid when the unique_ptr moves
    // into the VideoStream, because the Player itself does not move.
    mpv_render_context_set_update_callback(player->render, &Player::OnUpdate, player.get());
    const char* command[] = {"loadfile", url.c_str(), nullptr};
    // Success means only that the address was accepted for loading; a stream that fails later is
    // reported through Failed().
    if (mpv_command(player->mpv, command) < 0) {
        Log::Warning("Video player could not open " + url);
        return nullptr;
    }
    return std::unique_ptr<VideoStream>(new VideoStream(std::move(player)));
}

bool VideoStream::TakeNewFrame(VideoFrame& frame) {
    // The flag is cleared before the renderer is asked, so a callback arriving in between raises
    // it again and its frame is picked up on the next call.
    if (!player->frameReady.exchange(false)) return false;
    if (!(mpv_render_context_update(player->render) & MPV_RENDER_UPDATE_FRAME)) return false;
    int64_t width = 0, height = 0;
    mpv_get_property(player->mpv, "dwidth", MPV_FORMAT_INT64, &width);
    mpv_get_property(player->mpv, "dheight", MPV_FORMAT_INT64, &height);
    // A size that can not be read yet stays 0 and counts as no frame. The upper bound keeps the
    // buffer to at most 4096 * 4096 * 4 bytes, 64 MiB.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    frame.rgba.resize(static_cast<size_t>(width * height * 4));
    int size[2] = {frame.width, frame.height};
    size_t stride = static_cast<size_t>(width) * 4;
    int noWait = 0;  // the frame loop never waits for the video's clock
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, frame.rgba.data()},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(player->render, params) < 0) return false;
    // The "rgb0" format has a padding byte where RGBA has alpha, so each fourth byte is made
    // opaque.
    for (size_t alpha = 3; alpha < frame.rgba.size(); alpha += 4) frame.rgba[alpha] = 255;
    return true;
}

bool VideoStream::Failed() {
    // A time-out of 0 returns at once, with MPV_EVENT_NONE when the queue is empty. An event's
    // data lasts only until the next wait, so it is read inside the loop.
    while (mpv_event* event = mpv_wait_event(player->mpv, 0)) {
        if (event->event_id == MPV_EVENT_NONE) break;
        if (event->event_id == MPV_EVENT_END_FILE) {
            auto* end = static_cast<mpv_event_end_file*>(event->data);
            // Once set, the flag stays set; an end for another reason does not count as a failure.
            if (end && end->reason == MPV_END_FILE_REASON_ERROR) player->failed = true;
        }
    }
    return player->failed;
}
#else
struct VideoStream::Player {};

std::unique_ptr<VideoStream> VideoStream::Open(const std::string& url, double) {
    Log::Warning("Video not played: this build has no video player (" + url + ")");
    return nullptr;
}

bool VideoStream::TakeNewFrame(VideoFrame&) { return false; }
bool VideoStream::Failed() { return true; }
#endif

VideoStream::VideoStream(std::unique_ptr<Player> player) : player(std::move(player)) {}
// Defaulted here because the unique_ptr needs the complete Player type to delete it.
VideoStream::~VideoStream() = default;

}  // namespace engine
