#pragma once
// A line or block of text in its rectangle: DejaVu Sans through SDL2_ttf, size, colour,
// alignment and wrapping. The rendered image is white (tinted when drawn) and kept until the
// text, size, style or wrap width changes.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/CanvasRenderer.h"

struct SDL_Surface;

namespace engine {

enum class TextAnchor { upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight, lowerLeft, lowerCenter, lowerRight };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> values{
        {{"upperLeft", TextAnchor::upperLeft}, {"upperCenter", TextAnchor::upperCenter},
         {"upperRight", TextAnchor::upperRight}, {"middleLeft", TextAnchor::middleLeft},
         {"middleCenter", TextAnchor::middleCenter}, {"middleRight", TextAnchor::middleRight},
         {"lowerLeft", TextAnchor::lowerLeft}, {"lowerCenter", TextAnchor::lowerCenter},
         {"lowerRight", TextAnchor::lowerRight}}};
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class Text : public CanvasRenderer {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 36;  // canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::middleCenter;
    bool wrap = true;  // wrap at the rectangle's width; otherwise one line per line break

    // The rendered text at `pixelScale` pixels per canvas unit; null for empty text or no font.
    const SDL_Surface* Rendered(float pixelScale);
    // Size of the rendered text in canvas units (zero when nothing renders).
    glm::vec2 RenderedSize(float pixelScale);
    // Where the rendered block sits in the rectangle's own frame (min corner), by alignment.
    glm::vec2 BlockOrigin(glm::vec2 blockSize) const;
    // Bumped each time the image is rendered again, so a drawer can refresh its texture.
    int Version() const { return version; }
    // The rendered image as a texture, made again only when the image changed.
    Texture* RenderedTexture(float pixelScale);

    template <class T>
    static void Fields(FieldList<T>& f) {
        CanvasRenderer::Fields(f);
        f.Add("text", &Text::text)
            .Add("fontSize", &Text::fontSize)
            .Add("bold", &Text::bold)
            .Add("alignment", &Text::alignment)
            .Add("wrap", &Text::wrap);
    }

private:
    // What the surface was rendered from: it is rendered again only when one of them changes.
    struct RenderedFrom {
        std::string text;
        int pixelSize = 0, wrapPixels = 0;
        bool bold = false;
        TextAnchor alignment = TextAnchor::middleCenter;
    };
    SurfacePtr surface;
    RenderedFrom renderedFrom;
    bool rendered = false;
    float renderedScale = 1;
    int version = 0;
    std::shared_ptr<Texture> texture;
    int textureVersion = -1;
};

}  // namespace engine
