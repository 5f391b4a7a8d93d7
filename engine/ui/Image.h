#pragma once
// A sprite (or a plain colour) filling its rectangle, optionally cut to a fill amount:
// horizontally, vertically or radially about the centre.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Sprite.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ImageType { simple, filled };
enum class FillMethod { horizontal, vertical, radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::array<std::pair<std::string_view, ImageType>, 2> values{
        {{"simple", ImageType::simple}, {"filled", ImageType::filled}}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::pair<std::string_view, FillMethod>, 3> values{
        {{"horizontal", FillMethod::horizontal}, {"vertical", FillMethod::vertical}, {"radial360", FillMethod::radial360}}};
};

// A corner of a drawn triangle, in the rectangle's own frame, with its texture coordinate
// (0..1 across the sprite, v up).
struct UIVertex {
    glm::vec2 position;
    glm::vec2 uv;
};

class Image : public CanvasRenderer {
public:
    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
    ImageType type = ImageType::simple;
    FillMethod fillMethod = FillMethod::horizontal;
    // Where the fill starts: horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
    // radial 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;

    // The triangles to draw (three vertices each).
    std::vector<UIVertex> Triangles() const;

    template <class T>
    static void Fields(FieldList<T>& f) {
        CanvasRenderer::Fields(f);
        f.Add("sprite", &Image::sprite)
            .Add("imageType", &Image::type)  // "type" names the component in content
            .Add("fillMethod", &Image::fillMethod)
            .Add("fillOrigin", &Image::fillOrigin)
            .Add("fillAmount", &Image::fillAmount)
            .Add("fillClockwise", &Image::fillClockwise);
    }
};

// Area of a triangle list (tests, hit shapes).
float TrianglesArea(const std::vector<UIVertex>& triangles);

}  // namespace engine
