#pragma once
// The game's window: resizable, landscape, high-DPI aware, and the pacing of its frames to
// 60 per second when presenting does not wait for vsync.
#include <SDL.h>

#include <chrono>

class Window {
public:
    // Opens the window; false (after logging why) when there is no display.
    bool Open(int width, int height, const char* title);
    ~Window();

    SDL_Window* Handle() const { return window; }
    // Waits until the next frame is due, unless presenting already waited for the display.
    void Pace(bool vsync);

private:
    SDL_Window* window = nullptr;
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
};
