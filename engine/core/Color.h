/*
 * A plain colour value with byte conversion, blending and exact comparison.
 */
#pragma once
// Linear RGBA colour with components in 0..1.
namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    // Byte 51 becomes 0.2; nothing is clamped.
    static Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // t is not limited: 1.5 goes past the target.
    static Color Lerp(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    bool operator==(const Color&) const = default;
};

}  // namespace engine
