/*
 * Builds the triangle list of an image in its rectangle's own frame. Triangles picks the shape: a
 * simple image is one full quad, while a filled one is cut by moving a quad's edge or by sweeping
 * a fan about the centre. Positions are computed from uv, so cutting the shape cuts the texture
 * with it instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void AddQuad(std::vector<UIVertex>& out, glm::vec2 uvMin, glm::vec2 uvMax, const Rect& rect) {
    auto at = [&](glm::vec2 uv) { return UIVertex{rect.min + uv * rect.Size(), uv}; };
    UIVertex a = at(uvMin), b = at({uvMin.x, uvMax.y}), c = at(uvMax), d = at({uvMax.x, uvMin.y});
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Where a ray from the centre at this angle leaves the unit square, in uv.
glm::vec2 SquareEdge(float degrees) {
    float r = glm::radians(degrees);
    glm::vec2 d(std::cos(r), std::sin(r));
    // Dividing by the larger component stretches the direction until it meets a side: at 45
    // degrees 0.5 / 0.707 gives a reach of 0.707, which lands on the corner (1, 1).
    float reach = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * reach;
}

void AddRadial(std::vector<UIVertex>& out, float fill, int origin, bool clockwise, const Rect& rect) {
    static constexpr float originAngles[] = {-90, 0, 90, 180};
    float start = originAngles[std::clamp(origin, 0, 3)];
    float sweep = 360 * fill * (clockwise ? -1.0f : 1.0f);
    // The boundary is straight between corners, so the fan needs a point at every corner.
    std::vector<float> angles{start};
    float step = clockwise ? -1.0f : 1.0f;
    for (int k = -6; k <= 6; ++k) {  // corners a full turn either side of any start
        float a = 45.0f + 90.0f * static_cast<float>(k);
        // Distance from the start along the direction of travel, so one test serves both
        // directions: a clockwise quarter from -90 keeps only the corner at -135, whose offset is
        // 45.
        float offset = (a - start) * step;
        if (offset > 0 && offset < std::abs(sweep)) angles.push_back(a);
    }
    std::sort(angles.begin() + 1, angles.end(), [&](float x, float y) { return (x - y) * step < 0; });
    angles.push_back(start + sweep);
    auto vertex = [&](glm::vec2 uv) { return UIVertex{rect.min + uv * rect.Size(), uv}; };
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        out.insert(out.end(), {vertex(glm::vec2(0.5f)), vertex(SquareEdge(angles[i])), vertex(SquareEdge(angles[i + 1]))});
}

}  // namespace

std::vector<UIVertex> Image::Triangles() const {
    std::vector<UIVertex> out;
    RectTransform* rt = Rect();
    if (!rt) return out;
    engine::Rect rect = rt->LocalRect();
    if (type == ImageType::simple) {
        AddQuad(out, glm::vec2(0), glm::vec2(1), rect);
        return out;
    }
    float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return out;
    switch (fillMethod) {
        case FillMethod::horizontal:
            if (fillOrigin == 1) AddQuad(out, {1 - fill, 0}, {1, 1}, rect);
            else AddQuad(out, {0, 0}, {fill, 1}, rect);
            break;
        case FillMethod::vertical:
            if (fillOrigin == 1) AddQuad(out, {0, 1 - fill}, {1, 1}, rect);
            else AddQuad(out, {0, 0}, {1, fill}, rect);
            break;
        case FillMethod::radial360:
            AddRadial(out, fill, fillOrigin, fillClockwise, rect);
            break;
    }
    return out;
}

float TrianglesArea(const std::vector<UIVertex>& t) {
    float area = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        glm::vec2 a = t[i + 1].position - t[i].position, b = t[i + 2].position - t[i].position;
        // The absolute value is taken per triangle, so winding does not matter and overlapping
        // triangles count twice.
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

}  // namespace engine
