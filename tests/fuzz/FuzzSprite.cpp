// Sprite sheet descriptions: any bytes give a sheet of the entries that are sound.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"

namespace {

namespace fs = std::filesystem;
// Writes each input as the description beside a fixed 64x32 image, loads the pair as a sprite
// sheet and aborts if a sprite breaks the bounds. The folder is named after the process id, so
// parallel runs keep apart, and it is removed at exit.
fs::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("fuzz-sprite-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Icons");
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(image, (folder / "Icons/sheet.png").c_str());
    SDL_FreeSurface(image);
    engine::Resources::SetRoots(folder, folder / "none");
    std::atexit([] { fs::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(folder / "Icons/sheet.sprite.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Every input reuses the same path, so what the previous one loaded is dropped first.
    engine::Resources::UnloadAll();
    const auto sheet = engine::AssetLoader<engine::SpriteSheet>::Load("Icons/sheet");
    // Even an unreadable description must give a sheet, if need be one without sprites.
    if (!sheet) std::abort();
    for (const auto& sprite : sheet->sprites) {
        const auto& r = sprite->rect;
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > 64 || r.y + r.height > 32) std::abort();
        // Written as a negation so that NaN fails too.
        if (!(sprite->pixelsPerUnit > 0)) std::abort();
    }
    return 0;
}
