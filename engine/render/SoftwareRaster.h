#pragma once
// Draws textured, tinted quads straight into a 32-bit surface, clipped to it, blended the way
// SDL blends (source over, tint multiplied), sampled bilinearly where the texture is magnified
// and at the nearest texel elsewhere, clamped to the texture's edges. The software renderer's own paths cost far more where a level spends its pixels:
// textured triangles (turned sprites, particles) at about 30 ns a pixel, and a scaled rectangle
// that reaches past the target is first scaled whole into a temporary surface.
#include <array>

#include <glm/glm.hpp>

struct SDL_Color;
struct SDL_Surface;

namespace engine::raster {

// Corners in pixels (top-left, top-right, bottom-right, bottom-left; any convex quad: a
// parallelogram is drawn whole, another as the triangles 0-1-2 and 0-2-3) and their texture
// coordinates. texture null: a plain colour.
// whiteTexture: every texel's colour is white (only its alpha varies), which draws faster.
// Only the target's rows [rows.x, rows.y) are drawn: a frame drawn band by band, each band
// small enough to stay in the cache, gets the same pixels as one drawn whole.
void DrawQuad(SDL_Surface* target, glm::ivec2 rows, const SDL_Surface* texture, bool whiteTexture,
              const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs, SDL_Color tint);

// False for what DrawQuad does not handle: a target that is not 32-bit, a texture that is not RGBA32,
// corners too far out for its fixed-point arithmetic.
bool CanDraw(const SDL_Surface* target, const SDL_Surface* texture, const std::array<glm::vec2, 4>& corners);

// The target's rows [rows.x, rows.y) set to a colour.
void Fill(SDL_Surface* target, glm::ivec2 rows, SDL_Color color);

}  // namespace engine::raster
