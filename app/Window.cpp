/*
 * Opens the SDL window and holds frames to a steady deadline when vsync does not; a failed Open is
 * only logged, and the caller then draws off screen.
 */
#include "app/Window.h"

#include <string>
#include <thread>

#include "engine/core/Log.h"

namespace {

// Integer division: 16,666,666 ns.
constexpr std::chrono::nanoseconds kFramePeriod(1'000'000'000 / 60);

}  // namespace

bool Window::Open(int width, int height, const char* title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Warning(std::string("No display, drawing off screen: ") + SDL_GetError());
        return false;
    }
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) engine::Log::Warning(std::string("No window, drawing off screen: ") + SDL_GetError());
    return window != nullptr;
}

Window::~Window() {
    if (window) SDL_DestroyWindow(window);
}

void Window::Pace(bool vsync) {
    if (vsync) return;
    nextFrame += kFramePeriod;
    auto now = std::chrono::steady_clock::now();
    // Example: 50 ms after the last deadline, the new one is already 33 ms past, so it restarts
    // from now. Delays under one period are kept and made up by shorter sleeps.
    if (nextFrame < now - kFramePeriod) nextFrame = now;  // fell behind: do not race to catch up
    std::this_thread::sleep_until(nextFrame);
}
