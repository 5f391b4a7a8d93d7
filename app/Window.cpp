#include "app/Window.h"

#include <thread>

#include "engine/core/Log.h"

namespace {

constexpr std::chrono::nanoseconds kFramePeriod(1'000'000'000 / 60);

}  // namespace

bool Window::Open(int width, int height, const char* title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Warning(std::string("No display, running off screen: ") + SDL_GetError());
        return false;
    }
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) presenter = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (window && !presenter) presenter = SDL_CreateRenderer(window, -1, 0);
    if (!presenter) {
        engine::Log::Warning(std::string("No window, running off screen: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    vsync = SDL_GetRendererInfo(presenter, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    nextFrame = std::chrono::steady_clock::now();
    return true;
}

Window::~Window() {
    if (screen) SDL_DestroyTexture(screen);
    if (presenter) SDL_DestroyRenderer(presenter);
    if (window) SDL_DestroyWindow(window);
}

glm::ivec2 Window::PixelSize() const {
    int w = 0, h = 0;
    if (presenter) SDL_GetRendererOutputSize(presenter, &w, &h);
    return {w, h};
}

void Window::Present(SDL_Surface* frame) {
    if (!presenter || !frame) return;
    if (!screen || screenSize != glm::ivec2(frame->w, frame->h)) {
        if (screen) SDL_DestroyTexture(screen);
        screen = SDL_CreateTexture(presenter, frame->format->format, SDL_TEXTUREACCESS_STREAMING, frame->w, frame->h);
        screenSize = {frame->w, frame->h};
    }
    if (screen) {
        SDL_UpdateTexture(screen, nullptr, frame->pixels, frame->pitch);
        SDL_RenderCopy(presenter, screen, nullptr, nullptr);
    }
    SDL_RenderPresent(presenter);
    Pace();
}

void Window::Pace() {
    if (vsync) return;  // presenting waited for the display
    nextFrame += kFramePeriod;
    auto now = std::chrono::steady_clock::now();
    if (nextFrame < now - kFramePeriod) nextFrame = now;  // fell behind: do not race to catch up
    std::this_thread::sleep_until(nextFrame);
}
