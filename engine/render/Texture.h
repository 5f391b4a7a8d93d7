#pragma once
// An image in memory (an SDL surface), uploaded lazily to whichever renderer draws it.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Color.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture {
public:
    // Takes a copy of the surface (text rendered by SDL_ttf, generated images); null on failure.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // A PNG file; null after logging the path when it can not be read.
    static std::shared_ptr<Texture> LoadFile(const std::string& file);
    // An encoded image (PNG, JPEG) held in memory, such as a download; null after logging.
    static std::shared_ptr<Texture> LoadMemory(const std::string& bytes);
    // A blank RGBA image to draw into (video frames).
    static std::shared_ptr<Texture> Blank(int width, int height);

    explicit Texture(SDL_Surface* owned);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const;
    int Height() const;
    SDL_Surface* Surface() const { return surface; }
    // The surface's pixels were changed: the next upload copies them.
    void PixelsChanged() {
        changed = true;
        uniform.reset();
        white = false;
    }
    // Every pixel fully opaque: drawn untinted, it can be copied instead of blended.
    bool Opaque() const { return opaque; }
    // The colour of every pixel, when they are all the same (a plain square stretched to size).
    const std::optional<Color>& Uniform() const { return uniform; }
    // Every pixel white, only the alpha varies (soft shapes that take their sprite's tint).
    bool White() const { return white; }

    // The texture for this renderer, created on first use. `life` is the renderer's lifetime
    // token: once it has expired the renderer (and every texture of it) is gone.
    SDL_Texture* Upload(SDL_Renderer* renderer, const std::shared_ptr<void>& life);

private:
    SDL_Surface* surface;
    bool opaque = false;
    std::optional<Color> uniform;
    bool white = false;
    SDL_Texture* uploaded = nullptr;
    std::weak_ptr<void> uploadedFor;
    bool changed = false;
};

}  // namespace engine
