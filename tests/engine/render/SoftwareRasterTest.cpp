// Our own rasteriser of the world: clipping, bands and shared edges change no pixel.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/SoftwareRaster.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface Blank(int w, int h) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    raster::Fill(s.get(), {0, h}, {20, 30, 40, 255});
    return s;
}

Uint32 At(const SDL_Surface* s, int x, int y) {
    Uint32 p;
    std::memcpy(&p, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    return p;
}

// Turned, overlapping, half-transparent quads: a plain one, a magnified texture, a shrunk one.
void DrawScene(SDL_Surface* target, glm::ivec2 rows, glm::vec2 shift) {
    static auto halves = SolidTexture(4, 4, {1, 0, 0, 1}, Color{0, 0, 1, 0.5f});
    static auto large = SolidTexture(64, 64, {0, 1, 0, 0.75f}, Color{1, 1, 0, 1}, true);
    auto quad = [&](glm::vec2 centre, float half, float turn) {
        glm::vec2 right(std::cos(turn) * half, std::sin(turn) * half), down(-right.y, right.x);
        Quad q{centre - right - down, centre + right - down, centre + right + down, centre - right + down};
        for (auto& c : q) c += shift;
        return q;
    };
    raster::DrawQuad(target, rows, nullptr, false, quad({20.3f, 15.7f}, 14.2f, 0.4f), kFullUvs, {200, 100, 50, 128});
    raster::DrawQuad(target, rows, halves->Surface(), false, quad({30.6f, 22.1f}, 12.7f, -0.3f), kFullUvs,
                     {255, 255, 255, 200});
    raster::DrawQuad(target, rows, large->Surface(), false, quad({9.2f, 30.4f}, 9.6f, 1.1f), kFullUvs,
                     {128, 255, 255, 255});
}

TEST(SoftwareRasterTest, BandsAndClippingDrawTheSamePixelsAsAWholeFrame) {
    Surface whole = Blank(48, 40), banded = Blank(48, 40), wide = Blank(68, 40);
    DrawScene(whole.get(), {0, 40}, {0, 0});
    for (int top = 0; top < 40; top += 7) DrawScene(banded.get(), {top, top + 7}, {0, 0});
    // The same scene 20 pixels to the right on a wider target: nothing reaches past its edges.
    DrawScene(wide.get(), {0, 40}, {20, 0});
    const Uint32 background = At(Blank(1, 1).get(), 0, 0);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(At(banded.get(), x, y), At(whole.get(), x, y)) << x << "," << y;
            ASSERT_EQ(At(wide.get(), x + 20, y), At(whole.get(), x, y)) << x << "," << y;
            changed += At(whole.get(), x, y) != background;
        }
    EXPECT_GT(changed, 48 * 40 / 2);
}

// A half-transparent quad blended twice anywhere would show a darker seam: along the diagonal
// where a kite's two triangles meet, or along the shared edge of two turned squares.
TEST(SoftwareRasterTest, EveryPixelIsCoveredOnce) {
    const Quad kite{glm::vec2(20, 1.5f), glm::vec2(38.25f, 20), glm::vec2(20, 38.5f), glm::vec2(5.75f, 20)};
    const Quad upper{glm::vec2(3.3f, 10.1f), glm::vec2(30.2f, 2.6f), glm::vec2(33.7f, 18.9f), glm::vec2(6.8f, 26.4f)};
    const Quad lower{upper[3], upper[2], glm::vec2(37.2f, 35.2f), glm::vec2(10.3f, 42.7f)};
    for (const std::vector<Quad>& quads : {std::vector{kite}, std::vector{upper, lower}}) {
        Surface s = Blank(40, 40);
        for (const Quad& q : quads) raster::DrawQuad(s.get(), {0, 40}, nullptr, false, q, kFullUvs, {255, 255, 255, 100});
        const Uint32 background = At(s.get(), 0, 0), inside = At(s.get(), 20, 20);
        ASSERT_NE(inside, background);
        int seams = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) seams += At(s.get(), x, y) != background && At(s.get(), x, y) != inside;
        EXPECT_EQ(seams, 0) << quads.size() << " quads";
    }
}

}  // namespace
