#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine::raster {
namespace {

// Corners are snapped to 1/16 pixel and the coverage tests are done in integers, so the two
// triangles of a quad (and quads that share an edge) cover every pixel along it exactly once.
constexpr int kSubBits = 4;
constexpr int64_t kSub = 1 << kSubBits;
constexpr float kMaxCoordinate = 1 << 22;  // pixels; the edge products stay far inside 64 bits

struct Vertex {
    int64_t x, y;  // 1/16 pixels
    glm::vec2 uv;
};

struct Target {
    uint8_t* pixels;
    int pitch, width, height;
    int rs, gs, bs, as;
    uint32_t amask, keep;  // keep: the bits of a target without alpha that are no channel
    bool rgba32;           // the textures' own layout: no repacking
};

struct Source {
    const uint32_t* pixels;  // RGBA32 (bytes r, g, b, a); null: a plain colour
    int pitch, width, height;  // pitch in pixels
};

// The product of two channels, rounded like a division by 255.
inline uint32_t Mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Whole pixels of a sub-pixel coordinate, rounded down and up.
int64_t FloorPixels(int64_t a) { return a >> kSubBits; }  // an arithmetic shift: floor
int64_t CeilPixels(int64_t a) { return -((-a) >> kSubBits); }

// a to b by f / 256, all four bytes at once.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    uint32_t ga = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ga;
}

// The texel at 16.16 coordinates (texel centres at .5), clamped to the edges: bilinear where
// the texture is magnified, the nearest texel where it is not (as SDL samples triangles).
template <bool Bilinear>
[[gnu::always_inline]] inline uint32_t Sample(const Source& s, int64_t tx, int64_t ty) {
    auto clampX = [&](int64_t x) { return static_cast<int>(std::clamp<int64_t>(x, 0, s.width - 1)); };
    auto clampY = [&](int64_t y) { return static_cast<int>(std::clamp<int64_t>(y, 0, s.height - 1)); };
    if constexpr (!Bilinear) {
        return s.pixels[clampY((ty + 32768) >> 16) * s.pitch + clampX((tx + 32768) >> 16)];
    } else {
        int64_t x0 = tx >> 16, y0 = ty >> 16;
        uint32_t fx = static_cast<uint32_t>((tx >> 8) & 0xFF), fy = static_cast<uint32_t>((ty >> 8) & 0xFF);
        const uint32_t* row0 = s.pixels + clampY(y0) * s.pitch;
        const uint32_t* row1 = s.pixels + clampY(y0 + 1) * s.pitch;
        int left = clampX(x0), right = clampX(x0 + 1);
        return Lerp(Lerp(row0[left], row0[right], fx), Lerp(row1[left], row1[right], fx), fy);
    }
}

inline uint32_t Tint(uint32_t c, SDL_Color t) {
    return Mul8(c & 0xFF, t.r) | Mul8((c >> 8) & 0xFF, t.g) << 8 | Mul8((c >> 16) & 0xFF, t.b) << 16 |
           Mul8(c >> 24, t.a) << 24;
}

// Source over: the colour's alpha mixes it over what is there. c is RGBA32.
template <bool Rgba32>
[[gnu::always_inline]] inline void Put(const Target& t, uint32_t* pixel, uint32_t c) {
    uint32_t a = c >> 24;
    if (a == 0) return;
    if constexpr (Rgba32) {
        if (a != 255) {
            uint32_t d = *pixel;
            uint32_t alpha = a + Mul8(d >> 24, 255 - a);
            c = (Lerp(d, c, a + (a >> 7)) & 0xFFFFFFu) | alpha << 24;
        }
        *pixel = c;
        return;
    }
    // Repacked to the target's layout and mixed with the same arithmetic as above.
    uint32_t d = *pixel;
    uint32_t out = (c & 0xFF) << t.rs | ((c >> 8) & 0xFF) << t.gs | ((c >> 16) & 0xFF) << t.bs;
    if (a != 255) {
        uint32_t w = a + (a >> 7), rest = 256 - w;
        auto mix = [&](int shift, uint32_t source) { return ((source * w + ((d >> shift) & 0xFF) * rest) >> 8) << shift; };
        out = mix(t.rs, c & 0xFF) | mix(t.gs, (c >> 8) & 0xFF) | mix(t.bs, (c >> 16) & 0xFF);
        a = a + Mul8((d >> t.as) & 0xFF, 255 - a);
    }
    *pixel = out | (t.amask ? a << t.as : d & t.keep);
}

int64_t Edge(const Vertex& a, const Vertex& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// The bounding box of a convex polygon of N corners, and its edge functions there.
template <int N>
struct Span {
    int64_t firstX, lastX, firstY, lastY;
    int64_t e[N], stepX[N], stepY[N];  // edge values at the first pixel, less their bias
};

// Calls draw(row, from, to, y) for the covered pixels [from, to] of each row.
template <int N, typename Draw>
void Walk(const Target& t, const Span<N>& span, Draw&& draw) {
    int64_t row[N], e[N];
    std::copy(span.e, span.e + N, row);
    const int64_t n = span.lastX - span.firstX;
    auto inside = [&] {
        int64_t signs = e[0];
        for (int k = 1; k < N; ++k) signs |= e[k];
        return signs >= 0;
    };
    auto step = [&] {
        for (int k = 0; k < N; ++k) e[k] += span.stepX[k];
    };
    for (int64_t y = span.firstY; y <= span.lastY; ++y) {
        std::copy(row, row + N, e);
        int64_t i = 0;
        for (; i <= n && !inside(); ++i) step();
        int64_t from = i;
        for (; i <= n && inside(); ++i) step();  // convex: one run a row
        if (i > from) draw(reinterpret_cast<uint32_t*>(t.pixels + y * t.pitch) + span.firstX, from, i - 1, y);
        for (int k = 0; k < N; ++k) row[k] += span.stepY[k];
    }
}

// Tinting: White, the tint is white (the texel as it is); AlphaOnly, every texel is white (the
// tint's colour with the texel's alpha times the tint's).
// The texture's place: 16.16 texel coordinates at one pixel's centre, and their steps along x and
// y. Kept in integers from a pixel fixed by the polygon, so each pixel gets the same texel
// whichever band or clip draws it.
struct TexelMap {
    int64_t refX, refY, u, v, uPerX, vPerX, uPerY, vPerY;
};

template <bool Bilinear, bool White, bool AlphaOnly, bool Rgba32, int N>
void Textured(const Target& t, const Source& s, SDL_Color tint, const Span<N>& span, const TexelMap& map) {
    const Source source = s;
    const Target target = t;
    const uint32_t tintRgb = uint32_t(tint.r) | uint32_t(tint.g) << 8 | uint32_t(tint.b) << 16;
    const uint32_t tintA = tint.a;
    Walk(t, span, [&](uint32_t* row, int64_t from, int64_t to, int64_t y) {
        int64_t dx = span.firstX + from - map.refX, dy = y - map.refY;
        int64_t tx = map.u + map.uPerX * dx + map.uPerY * dy, ty = map.v + map.vPerX * dx + map.vPerY * dy;
        for (int64_t x = from; x <= to; ++x, tx += map.uPerX, ty += map.vPerX) {
            uint32_t c = Sample<Bilinear>(source, tx, ty);
            if constexpr (AlphaOnly)
                Put<Rgba32>(target, row + x, tintRgb | Mul8(c >> 24, tintA) << 24);
            else
                Put<Rgba32>(target, row + x, White ? c : Tint(c, tint));
        }
    });
}

template <bool Rgba32, int N>
auto Pick(bool bilinear, bool white, bool alphaOnly) {
    if (alphaOnly) return bilinear ? Textured<true, false, true, Rgba32, N> : Textured<false, false, true, Rgba32, N>;
    if (bilinear) return white ? Textured<true, true, false, Rgba32, N> : Textured<true, false, false, Rgba32, N>;
    return white ? Textured<false, true, false, Rgba32, N> : Textured<false, false, false, Rgba32, N>;
}

// A convex polygon (a triangle, or a parallelogram: a sprite seen through the camera) whose
// texture coordinates are the affine map of its first three corners.
template <int N>
void Polygon(const Target& t, glm::ivec2 rows, const Source& s, bool alphaOnly, SDL_Color tint, Vertex* v) {
    int64_t area = Edge(v[0], v[1], v[2].x, v[2].y);
    if (area == 0) return;
    if (area < 0) std::reverse(v + 1, v + N);
    Span<N> span;
    int64_t loX = v[0].x, hiX = v[0].x, loY = v[0].y, hiY = v[0].y;
    for (int k = 1; k < N; ++k) {
        loX = std::min(loX, v[k].x), hiX = std::max(hiX, v[k].x);
        loY = std::min(loY, v[k].y), hiY = std::max(hiY, v[k].y);
    }
    span.firstX = std::max<int64_t>(CeilPixels(loX - kSub / 2), 0);
    span.lastX = std::min<int64_t>(FloorPixels(hiX - kSub / 2), t.width - 1);
    span.firstY = std::max<int64_t>(CeilPixels(loY - kSub / 2), rows.x);
    span.lastY = std::min<int64_t>(FloorPixels(hiY - kSub / 2), rows.y - 1);
    if (span.firstX > span.lastX || span.firstY > span.lastY) return;
    for (int k = 0; k < N; ++k) {
        const Vertex& a = v[k];
        const Vertex& b = v[(k + 1) % N];
        int64_t dx = b.x - a.x, dy = b.y - a.y;
        // A pixel centre on an edge belongs to one side only: the rule flips with the edge's direction.
        int64_t bias = (dy > 0 || (dy == 0 && dx < 0)) ? 0 : 1;
        span.e[k] = Edge(a, b, span.firstX * kSub + kSub / 2, span.firstY * kSub + kSub / 2) - bias;
        span.stepX[k] = -dy * kSub;
        span.stepY[k] = dx * kSub;
    }
    if (!s.pixels) {
        uint32_t c = uint32_t(tint.r) | uint32_t(tint.g) << 8 | uint32_t(tint.b) << 16 | uint32_t(tint.a) << 24;
        const Target target = t;
        Walk(t, span, [&](uint32_t* row, int64_t from, int64_t to, int64_t) {
            if (tint.a == 255 && target.rgba32) {
                std::fill(row + from, row + to + 1, c);
            } else if (target.rgba32) {
                for (int64_t x = from; x <= to; ++x) Put<true>(target, row + x, c);
            } else {
                for (int64_t x = from; x <= to; ++x) Put<false>(target, row + x, c);
            }
        });
        return;
    }
    // Texture coordinates are an affine map of the pixel position, from the first corner.
    auto relative = [&](int64_t x, int64_t y) { return glm::dvec2(double(x - v[0].x), double(y - v[0].y)) / double(kSub); };
    glm::dvec2 p1 = relative(v[1].x, v[1].y), p2 = relative(v[2].x, v[2].y);
    double det = p1.x * p2.y - p2.x * p1.y;
    glm::dvec2 du = glm::dvec2(v[1].uv - v[0].uv), dv = glm::dvec2(v[2].uv - v[0].uv);
    glm::dvec2 perX = (du * p2.y - dv * p1.y) / det, perY = (dv * p1.x - du * p2.x) / det;
    // Texels per pixel along each axis: below one the texture is magnified.
    glm::dvec2 texels(s.width, s.height);
    bool bilinear = glm::dot(perX * texels, perX * texels) < 1 || glm::dot(perY * texels, perY * texels) < 1;
    bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    TexelMap map;
    map.refX = FloorPixels(v[0].x), map.refY = FloorPixels(v[0].y);
    constexpr double kFixed = 65536;
    auto fixed = [](double value) { return static_cast<int64_t>(std::clamp(value * kFixed, -1e15, 1e15)); };
    glm::dvec2 offset = relative(map.refX * kSub + kSub / 2, map.refY * kSub + kSub / 2);
    glm::dvec2 at = (glm::dvec2(v[0].uv) + perX * offset.x + perY * offset.y) * texels - 0.5;
    map.u = fixed(at.x), map.v = fixed(at.y);
    map.uPerX = fixed(perX.x * texels.x), map.vPerX = fixed(perX.y * texels.y);
    map.uPerY = fixed(perY.x * texels.x), map.vPerY = fixed(perY.y * texels.y);
    auto draw = t.rgba32 ? Pick<true, N>(bilinear, white, alphaOnly) : Pick<false, N>(bilinear, white, alphaOnly);
    draw(t, s, tint, span, map);
}

// Opposite corners halfway between each other, to 1/16 pixel, and so their texture coordinates.
bool Parallelogram(const Vertex* v) {
    glm::vec2 uvGap = v[0].uv + v[2].uv - v[1].uv - v[3].uv;
    return std::abs(v[0].x + v[2].x - v[1].x - v[3].x) <= 2 && std::abs(v[0].y + v[2].y - v[1].y - v[3].y) <= 2 &&
           std::abs(uvGap.x) < 1e-4f && std::abs(uvGap.y) < 1e-4f;
}

}  // namespace

bool CanDraw(const SDL_Surface* target, const SDL_Surface* texture, const std::array<glm::vec2, 4>& corners) {
    if (!target || target->format->BytesPerPixel != 4 || SDL_MUSTLOCK(target)) return false;
    if (texture && (texture->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(texture) || texture->w <= 0 ||
                    texture->h <= 0 || texture->pitch % 4 != 0))
        return false;
    for (const glm::vec2& c : corners)
        if (!(std::fabs(c.x) < kMaxCoordinate && std::fabs(c.y) < kMaxCoordinate)) return false;
    return true;
}

void Fill(SDL_Surface* target, glm::ivec2 rows, SDL_Color color) {
    const SDL_PixelFormat& f = *target->format;
    uint32_t pixel = SDL_MapRGBA(&f, color.r, color.g, color.b, color.a);
    for (int y = std::max(rows.x, 0); y < std::min(rows.y, target->h); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
        std::fill(row, row + target->w, pixel);
    }
}

void DrawQuad(SDL_Surface* target, glm::ivec2 rows, const SDL_Surface* texture, bool whiteTexture,
              const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs, SDL_Color tint) {
    rows = glm::clamp(rows, 0, target->h);
    if (rows.x >= rows.y) return;
    const SDL_PixelFormat& f = *target->format;
    Target t{static_cast<uint8_t*>(target->pixels),
             target->pitch,
             target->w,
             target->h,
             f.Rshift,
             f.Gshift,
             f.Bshift,
             f.Ashift,
             f.Amask,
             ~(f.Rmask | f.Gmask | f.Bmask | f.Amask),
             f.format == SDL_PIXELFORMAT_RGBA32};
    Source s{nullptr, 0, 1, 1};
    if (texture) s = {static_cast<const uint32_t*>(texture->pixels), texture->pitch / 4, texture->w, texture->h};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {std::llround(corners[i].x * kSub), std::llround(corners[i].y * kSub), uvs[i]};
    if (Parallelogram(v)) {
        Polygon<4>(t, rows, s, whiteTexture, tint, v);
        return;
    }
    Vertex second[3] = {v[0], v[2], v[3]};
    Polygon<3>(t, rows, s, whiteTexture, tint, v);
    Polygon<3>(t, rows, s, whiteTexture, tint, second);
}

}  // namespace engine::raster
