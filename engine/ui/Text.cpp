/*
 * Draws a string into a white SDL surface and, on request, a texture, behind a one-entry cache.
 * Both the size and the texture queries go through Rendered first, which draws again only when a
 * recorded input differs and then raises the version. The texture keeps the version it was built
 * from, so it is rebuilt at the next request after a redraw. The surface stays owned here, and a
 * pointer to it ends with the next redraw.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "engine/ui/FontCache.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

const SDL_Surface* Text::Rendered(float pixelScale) {
    RectTransform* rt = Rect();
    // Rounded to whole pixels and kept at 1 or more: size 36 at scale 0.5 gives 18, at 0.01 it
    // gives 0, raised to 1.
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    // SDL_ttf takes width 0 as "break only at newlines", so a very narrow rectangle is held at 1
    // to keep wrapping on.
    int wrapPixels = wrap && rt ? std::max(1, static_cast<int>(rt->Size().x * pixelScale)) : 0;
    // Compared field by field: a frame that draws unchanged text allocates nothing.
    if (rendered && renderedFrom.text == text && renderedFrom.pixelSize == pixelSize &&
        renderedFrom.wrapPixels == wrapPixels && renderedFrom.bold == bold && renderedFrom.alignment == alignment)
        return surface.get();
    // Recorded before drawing, so a null result from empty text or a missing font is cached too
    // and not tried again every call.
    rendered = true;
    renderedFrom = {text, pixelSize, wrapPixels, bold, alignment};
    renderedScale = pixelScale;
    ++version;
    surface.reset();
    if (text.empty()) return nullptr;
    TTF_Font* font = FontCache::Get(bold, pixelSize);
    if (!font) return nullptr;
    // Anchors are declared three to a row, so the remainder is the column: lowerCenter is 7, and 7
    // % 3 = 1 is centre.
    int column = static_cast<int>(alignment) % 3;
    TTF_SetFontWrappedAlign(font, column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Color white{255, 255, 255, 255};
    surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapPixels)));
    return surface.get();
}

Texture* Text::RenderedTexture(float pixelScale) {
    const SDL_Surface* s = Rendered(pixelScale);
    if (textureVersion != version) {
        texture = s ? Texture::FromSurface(const_cast<SDL_Surface*>(s)) : nullptr;
        textureVersion = version;
    }
    return texture.get();
}

glm::vec2 Text::RenderedSize(float pixelScale) {
    const SDL_Surface* s = Rendered(pixelScale);
    if (!s) return glm::vec2(0);
    // Uses the scale of the last redraw, as a slightly different pixelScale can round to the same
    // pixel size and reuse that image.
    return glm::vec2(static_cast<float>(s->w), static_cast<float>(s->h)) / renderedScale;
}

glm::vec2 Text::BlockOrigin(glm::vec2 block) const {
    RectTransform* rt = Rect();
    if (!rt) return glm::vec2(0);
    engine::Rect r = rt->LocalRect();
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    float x = column == 0 ? r.min.x : column == 1 ? r.Center().x - block.x / 2 : r.max.x - block.x;
    float y = row == 0 ? r.max.y - block.y : row == 1 ? r.Center().y - block.y / 2 : r.min.y;
    return {x, y};
}

}  // namespace engine
