#pragma once
// A float RGBA image that shapes are painted onto with anti-aliased edges.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace spritegen {

using engine::Color;

// Signed distance in pixels from a point to a shape's edge (negative inside).
using Distance = std::function<float(glm::vec2)>;
// Colour of a fill at a point (plain colours ignore it; gradients do not).
using Paint = std::function<Color(glm::vec2)>;

Distance Circle(glm::vec2 centre, float radius);
Distance Capsule(glm::vec2 from, glm::vec2 to, float radius);
Distance Box(glm::vec2 topLeft, glm::vec2 size, float cornerRadius);
Distance Polygon(std::vector<glm::vec2> points);
Distance Line(glm::vec2 from, glm::vec2 to, float width);

Paint Plain(Color color);
Paint LinearGradient(glm::vec2 from, glm::vec2 to, std::vector<Color> stops);
Paint RadialGradient(glm::vec2 centre, float radius, std::vector<Color> stops);

class Canvas {
public:
    Canvas(int width, int height);

    // Paints the shape with the fill, and an outline of that width inside its edge.
    void Fill(const Distance& shape, const Paint& fill);
    void Outline(const Distance& shape, const Paint& color, float width);

    // Gives fully transparent pixels the colour of their painted neighbours, so that linear
    // filtering at the edges does not blend in white or black.
    void BleedEdges();

    int Width() const { return width; }
    int Height() const { return height; }
    const Color& At(int x, int y) const { return pixels[y * width + x]; }

private:
    void Blend(int x, int y, Color source, float coverage);

    int width, height;
    std::vector<Color> pixels;
};

}  // namespace spritegen
