#pragma once
// The game's window: resizable, landscape, high-DPI aware. It shows the frames the render
// system draws off screen, paced by vsync, or by sleeping when vsync is unavailable.
#include <SDL.h>

#include <chrono>

#include <glm/glm.hpp>

class Window {
public:
    // Opens the window; false (after logging why) when there is no display.
    bool Open(int width, int height, const char* title);
    ~Window();

    // The drawable size in pixels (larger than the window's size on high-DPI screens).
    glm::ivec2 PixelSize() const;
    // Shows the frame and waits for the next one to be due.
    void Present(SDL_Surface* frame);

private:
    void Pace();

    SDL_Window* window = nullptr;
    SDL_Renderer* presenter = nullptr;
    SDL_Texture* screen = nullptr;
    glm::ivec2 screenSize{0};
    bool vsync = false;
    std::chrono::steady_clock::time_point nextFrame;
};
