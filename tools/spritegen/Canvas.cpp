/*
 * Draws antialiased shapes into a float RGBA image. A shape is a function giving the signed
 * distance in pixels from a point to its edge, negative inside, and a paint is a function giving
 * the colour at a point. Fill and Outline evaluate both at each pixel centre and hand the result
 * to Blend, so later calls land on top of earlier ones. BleedEdges belongs after the last drawing
 * call, as it works from the final alpha.
 */
#include "tools/spritegen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace spritegen {
namespace {

// Spreads the edge over one pixel: a centre on the edge gets 0.5, one 0.25 inside gets 0.75, and
// half a pixel either way gives full or none.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float lengthSquared = glm::dot(ab, ab);
    // A segment of zero length is treated as a point, which avoids dividing by zero.
    float t = lengthSquared > 0 ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0;
    return glm::length(p - (a + ab * t));
}

Color Sample(const std::vector<Color>& stops, float t) {
    if (stops.empty()) return {};
    if (stops.size() == 1) return stops.front();
    float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
    // Capping the index leaves a next stop to blend with. Of three stops, t = 0.75 lies halfway
    // between the second and third, and t = 1 gives index 1 with fraction 1, the last stop.
    size_t i = std::min(static_cast<size_t>(scaled), stops.size() - 2);
    return Color::Lerp(stops[i], stops[i + 1], scaled - static_cast<float>(i));
}

}  // namespace

Distance Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Distance Capsule(glm::vec2 from, glm::vec2 to, float radius) {
    return [=](glm::vec2 p) { return SegmentDistance(p, from, to) - radius; };
}

Distance Box(glm::vec2 topLeft, glm::vec2 size, float cornerRadius) {
    glm::vec2 half = size / 2.0f;
    glm::vec2 centre = topLeft + half;
    float r = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
    return [=](glm::vec2 p) {
        // The box is shrunk by the corner radius and the distance reduced by it again, which
        // rounds the corners and keeps the outer size.
        glm::vec2 q = glm::abs(p - centre) - (half - r);
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

Distance Polygon(std::vector<glm::vec2> points) {
    return [points = std::move(points)](glm::vec2 p) {
        if (points.size() < 3) return 1e9f;
        float nearest = 1e9f;
        bool inside = false;
        // `j` trails `i` by one and starts at the last point, so the outline closes by itself.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            glm::vec2 a = points[j], b = points[i];
            nearest = std::min(nearest, SegmentDistance(p, a, b));
            // Crossing test along +x for the even-odd rule.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

// Measured in axes along and across the line, so the ends are cut flat at both points, where a
// Capsule extends past them by its radius.
Distance Line(glm::vec2 from, glm::vec2 to, float width) {
    glm::vec2 along = to - from;
    float length = glm::length(along);
    glm::vec2 direction = length > 0 ? along / length : glm::vec2(1, 0);
    glm::vec2 normal(-direction.y, direction.x);
    glm::vec2 centre = (from + to) / 2.0f;
    return [=](glm::vec2 p) {
        glm::vec2 local(glm::dot(p - centre, direction), glm::dot(p - centre, normal));
        glm::vec2 q = glm::abs(local) - glm::vec2(length / 2, width / 2);
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f);
    };
}

Paint Plain(Color color) {
    return [=](glm::vec2) { return color; };
}

Paint LinearGradient(glm::vec2 from, glm::vec2 to, std::vector<Color> stops) {
    glm::vec2 axis = to - from;
    // Equal end points would divide by zero; with the floor the whole area takes the first stop.
    float lengthSquared = std::max(glm::dot(axis, axis), 1e-6f);
    return [=](glm::vec2 p) { return Sample(stops, glm::dot(p - from, axis) / lengthSquared); };
}

Paint RadialGradient(glm::vec2 centre, float radius, std::vector<Color> stops) {
    return [=](glm::vec2 p) { return Sample(stops, glm::length(p - centre) / std::max(radius, 1e-6f)); };
}

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(static_cast<size_t>(width * height), Color{1, 1, 1, 0}) {}

void Canvas::Fill(const Distance& shape, const Paint& fill) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            Blend(x, y, fill(p), Coverage(shape(p)));
        }
}

void Canvas::Outline(const Distance& shape, const Paint& color, float width) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < this->width; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            float d = shape(p);
            // The stroke lies inside the shape, from the edge inward. With width 2, d = -1 gives 1
            // - 0 = 1, while d = -3 gives 1 - 1 = 0.
            Blend(x, y, color(p), Coverage(d) - Coverage(d + width));
        }
}

void Canvas::Blend(int x, int y, Color source, float coverage) {
    float sa = source.a * coverage;
    if (sa <= 0) return;
    Color& d = pixels[y * width + x];
    float outA = sa + d.a * (1 - sa);
    // Colours are stored without alpha multiplied in, so each side is weighted by its alpha and
    // the sum divided by the result's. That is above zero thanks to the early return.
    auto mix = [&](float s, float dc) { return (s * sa + dc * d.a * (1 - sa)) / outA; };
    d = {mix(source.r, d.r), mix(source.g, d.g), mix(source.b, d.b), outA};
}

// Gives clear pixels the mean colour of their visible neighbours and leaves alpha at 0, so smooth
// texture filtering does not pull the canvas's initial white into the edges. It reaches one pixel
// out.
void Canvas::BleedEdges() {
    {
        std::vector<Color> next = pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (At(x, y).a > 0) continue;
                Color sum{0, 0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || At(nx, ny).a <= 0) continue;
                        const Color& c = At(nx, ny);
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
                        ++count;
                    }
                if (count) next[y * width + x] = {sum.r / count, sum.g / count, sum.b / count, 0};
            }
        pixels = std::move(next);
    }
}

}  // namespace spritegen
