#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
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

bool AllOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

}  // namespace

Texture::Texture(SDL_Surface* owned) : surface(owned), opaque(AllOpaque(owned)) {}

Texture::~Texture() {
    // A texture of a renderer that is already destroyed went with it.
    if (uploaded && !uploadedFor.expired()) SDL_DestroyTexture(uploaded);
    SDL_FreeSurface(surface);
}

int Texture::Width() const { return surface->w; }
int Texture::Height() const { return surface->h; }

SDL_Texture* Texture::Upload(SDL_Renderer* renderer, const std::shared_ptr<void>& life) {
    if (uploaded && uploadedFor.lock() == life) {
        if (changed) SDL_UpdateTexture(uploaded, nullptr, surface->pixels, surface->pitch);
        changed = false;
        return uploaded;
    }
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
