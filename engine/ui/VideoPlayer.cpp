/*
 * Polls a video stream once per update and copies each new frame into a texture shown by the Image
 * on the same object. Play drops the earlier stream first, while the texture outlives streams and
 * is replaced only when the frame size changes.
 */
#include "engine/ui/VideoPlayer.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace engine {

void VideoPlayer::Play() {
    Stop();
    stream = VideoStream::Open(url);
}

void VideoPlayer::Stop() {
    stream.reset();
    framesShown = 0;
}

void VideoPlayer::OnUpdate() {
    if (!stream) return;
    if (stream->TakeNewFrame(frame)) Show(frame);
    // Tested after taking a frame, so one delivered just before the failure is still shown.
    if (stream->Failed()) {
        Log::Warning("Video could not be played: " + url);
        stream.reset();
    }
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Show(const VideoFrame& shown) {
    Image* image = sceneObject().GetComponent<Image>();
    if (!image) return;
    if (!texture || texture->Width() != shown.width || texture->Height() != shown.height) {
        texture = Texture::Blank(shown.width, shown.height);
        if (!texture) return;
        image->sprite = Sprite::FromTexture(texture);
    }
    SDL_Surface* surface = texture->Surface();
    // Four bytes per pixel. Rows are copied singly because the surface's pitch may be larger than
    // this.
    const size_t row = static_cast<size_t>(shown.width) * 4;
    for (int y = 0; y < shown.height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    shown.rgba.data() + static_cast<size_t>(y) * row, row);
    texture->PixelsChanged();
    ++framesShown;
}

}  // namespace engine
