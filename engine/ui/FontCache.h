#pragma once
// Opened fonts by style and pixel size; SDL2_ttf caches the glyphs of each.
#include <SDL2/SDL_ttf.h>

namespace engine {

class FontCache {
public:
    // Null (logged once per file) when the font can not be opened.
    static TTF_Font* Get(bool bold, int pixelSize);
    static void CloseAll();
};

}  // namespace engine
