/*
 * Opens a font once per style and size and hands the same pointer back afterwards. Get starts
 * SDL2_ttf on first use and registers an exit handler that closes the fonts before shutting the
 * library down. The map owns the fonts, so callers must not close them, and pointers handed out
 * earlier dangle after CloseAll.
 */
#include "engine/ui/FontCache.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* regularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* boldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::map<std::pair<bool, int>, TTF_Font*>& Fonts() {
    static std::map<std::pair<bool, int>, TTF_Font*> fonts;
    return fonts;
}

}  // namespace

TTF_Font* FontCache::Get(bool bold, int pixelSize) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            static bool logged = false;
            if (!logged) Log::Error(std::string("Text is off: ") + TTF_GetError());
            logged = true;
            return nullptr;
        }
        Fonts();  // built before the exit handler is registered, so destroyed after it runs
        std::atexit([] {
            CloseAll();
            TTF_Quit();
        });
    }
    auto key = std::make_pair(bold, pixelSize);
    auto& fonts = Fonts();
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const char* file = bold ? boldFile : regularFile;
    TTF_Font* font = TTF_OpenFont(file, pixelSize);
    if (!font) {
        static std::set<std::string> logged;
        if (logged.insert(file).second) Log::Error(std::string("Font not found: ") + file);
    }
    // A failed open is stored as null too, so the file is not tried again for this key until
    // CloseAll empties the map.
    fonts[key] = font;
    return font;
}

void FontCache::CloseAll() {
    for (auto& [key, font] : Fonts())
        if (font) TTF_CloseFont(font);
    Fonts().clear();
}

}  // namespace engine
