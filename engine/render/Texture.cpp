/*
 * Decodes images into RGBA pixels held in memory and turns them into a renderer's texture when
 * something draws them. The file and memory loaders decode a surface, let FromSurface make a
 * converted copy and free their own. The constructor scans the pixels once for properties the
 * drawing can exploit. Upload keeps a single renderer texture and replaces it when the renderer's
 * lifetime token differs.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    // The conversion makes a new surface even when the format already matches, so the caller still
    // owns the one it passed in and must free it.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) {
        Log::Error(std::string("Could not copy a surface: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Texture>(copy);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        Log::Error("Could not read the image " + file + ": " + IMG_GetError());
        return nullptr;
    }
    auto texture = FromSurface(loaded);
    SDL_FreeSurface(loaded);
    return texture;
}

std::shared_ptr<Texture> Texture::LoadMemory(const std::string& bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream whether or not decoding works. Empty input gives no
    // stream and ends in the same error branch.
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        Log::Error(std::string("Could not decode an image of ") + std::to_string(bytes.size()) + " bytes: " + IMG_GetError());
        return nullptr;
    }
    auto texture = FromSurface(loaded);
    SDL_FreeSurface(loaded);
    return texture;
}

std::shared_ptr<Texture> Texture::Blank(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("Could not make an image: ") + SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
    return std::make_shared<Texture>(surface);
}

namespace {

// What the drawing can make use of: every pixel opaque, all the same, or all white.
struct PixelKinds {
    bool opaque = false, uniform = false, white = false;
};

PixelKinds Scan(SDL_Surface* s) {
    // The byte reads below need four-byte RGBA pixels in directly readable memory. Anything else,
    // or an empty surface, reports none of the kinds and is drawn the general way.
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s) || s->w <= 0 || s->h <= 0) return {};
    PixelKinds kinds{true, true, true};
    Uint32 first;
    std::memcpy(&first, s->pixels, 4);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, since a row may carry padding beyond its width * 4 bytes.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + x * 4;
            kinds.opaque = kinds.opaque && p[3] == 255;
            kinds.white = kinds.white && p[0] == 255 && p[1] == 255 && p[2] == 255;
            kinds.uniform = kinds.uniform && std::memcmp(p, &first, 4) == 0;
        }
    }
    return kinds;
}

}  // namespace

// Takes ownership: the destructor frees the surface, so the caller must not. An image fresh from
// Blank scans as opaque and uniform, but not white, since its pixels are 0, 0, 0, 255.
Texture::Texture(SDL_Surface* owned) : surface(owned) {
    PixelKinds kinds = Scan(owned);
    opaque = kinds.opaque;
    white = kinds.white;
    if (kinds.uniform) {
        const auto* p = static_cast<const Uint8*>(owned->pixels);
        uniform = Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
}

Texture::~Texture() {
    // A texture of a renderer that is already destroyed went with it.
    if (uploaded && !uploadedFor.expired()) SDL_DestroyTexture(uploaded);
    SDL_FreeSurface(surface);
}

int Texture::Width() const { return surface->w; }
int Texture::Height() const { return surface->h; }

SDL_Texture* Texture::Upload(SDL_Renderer* renderer, const std::shared_ptr<void>& life) {
    // A matching token means the texture belongs to this renderer, so changed pixels are copied
    // into it instead of creating another.
    if (uploaded && uploadedFor.lock() == life) {
        if (changed) SDL_UpdateTexture(uploaded, nullptr, surface->pixels, surface->pitch);
        changed = false;
        return uploaded;
    }
    // The new texture is made from the surface as it stands now, so a pending change is already in
    // it.
    changed = false;
    if (uploaded && !uploadedFor.expired()) SDL_DestroyTexture(uploaded);
    uploaded = SDL_CreateTextureFromSurface(renderer, surface);
    uploadedFor = life;
    if (!uploaded) {
        Log::Error(std::string("Could not upload a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    return uploaded;
}

}  // namespace engine
