/*
 * Draws the world's sprites and submitted quads, then the screen drawers, into a window or an
 * in-memory surface. Render picks one of two paths for the world: DrawWorldOwn blends the items
 * straight into a software surface, or DrawItemsWithSdl sends them through DrawQuad. On both,
 * ProjectWorld collects, sorts, projects and culls the items first. DrawQuad merely gathers quads
 * that share a texture, and FlushBatch hands them to SDL, so code that draws by other means, reads
 * pixels or presents has to flush before it does.
 */
#include "engine/render/RenderSystem.h"

#include <chrono>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

struct RenderSystem::Item {
    // Not owned; null stands for a plain coloured quad.
    Texture* texture;
    Quad corners;  // world units
    Quad uvs;
    Color color;
    int sortingOrder;
    float z;
    // The last tie-break of the sort: std::sort is not stable, so equal items could otherwise swap
    // places between frames.
    size_t order;
};

namespace {

SDL_Color ToBytes(const Color& c) {
    // Adding 0.5 rounds to nearest: 0.5 gives 128, and 1 gives 255.5, cut to 255. The clamp comes
    // first because converting an out-of-range float to Uint8 is undefined.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The sprite's rectangle in its local space (world units around the pivot) with its UVs.
void SpriteQuad(const Sprite& sprite, bool flipX, bool flipY, Quad& corners, Quad& uvs) {
    glm::vec2 size = sprite.WorldSize();
    // A pivot of (0.5, 0.5) and a size of (2, 4) give low (-1, -2) and high (1, 2). The corners
    // then run clockwise from the top left, with y up.
    glm::vec2 low = -sprite.pivot * size;
    glm::vec2 high = low + size;
    corners = {glm::vec2(low.x, high.y), high, glm::vec2(high.x, low.y), low};
    // Mirrors around the pivot, not the sprite's middle. The UVs stay with their corners, so the
    // image turns over too.
    for (auto& corner : corners) corner *= glm::vec2(flipX ? -1 : 1, flipY ? -1 : 1);
    uvs = sprite.Uvs();
}

}  // namespace

RenderSystem::RenderSystem(int width, int height) : width(std::max(width, 1)), height(std::max(height, 1)) {
    CreateTarget();
}

RenderSystem::RenderSystem(SDL_Window* window) : width(1), height(1), window(window) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        Log::Error(std::string("Could not create the window's renderer: ") + SDL_GetError());
        // The renderer stays null, which Render, DrawQuad, DrawLine and Flush check before
        // drawing.
        return;
    }
    SDL_RendererInfo info;
    bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    // Read back from the renderer that was made, since it may lack what was asked for.
    vsync = known && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    softwareWindow = known && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(renderer, &width, &height);
    rendererLife = std::make_shared<int>(0);
}

// Serves window mode too: target is null there, so the renderer goes and the window is left to its
// owner.
RenderSystem::~RenderSystem() { DestroyTarget(); }

void RenderSystem::CreateTarget() {
    // RGBA32 means the bytes R, G, B, A in memory on any platform, which ReadPixel counts on when
    // it copies four of them.
    target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) Log::Error(std::string("Could not create the render target: ") + SDL_GetError());
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    rendererLife = std::make_shared<int>(0);
}

void RenderSystem::DestroyTarget() {
    // SDL_DestroyRenderer also frees the textures made with it, so the token handed to
    // Texture::Upload is dropped first.
    rendererLife.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    // Freed after the renderer that draws into it.
    if (target) SDL_FreeSurface(target);
    renderer = nullptr;
    target = nullptr;
}

void RenderSystem::Resize(int newWidth, int newHeight) {
    // A window's size is read from its renderer in Render instead.
    if (window) return;
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);
    // Compared after clamping, so asking for 0 x 0 on a 1 x 1 target keeps it and its pixels.
    if (newWidth == width && newHeight == height) return;
    DestroyTarget();
    width = newWidth;
    height = newHeight;
    CreateTarget();
}

namespace {

// Wholly beyond one edge of the screen: nothing of the quad would be drawn.
bool OffScreen(const Quad& corners, glm::vec2 screen) {
    // Works on the bounding box: a turned quad just outside a screen corner may be kept, which
    // costs time but loses no pixels.
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return hi.x < 0 || hi.y < 0 || lo.x > screen.x || lo.y > screen.y;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void RenderSystem::Render(float /*alpha*/) {
    if (!renderer || !drawing) {
        // Emptied here as well, or quads would pile up while nothing is drawn.
        submitted.clear();
        return;
    }
    if (window) SDL_GetRendererOutputSize(renderer, &width, &height);
    Camera* camera = Camera::Main();
    SDL_Color background = ToBytes(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    background.a = 255;
    // DrawWorldOwn returns false before it projects anything, so the items are projected and
    // counted once on either path.
    if (!camera || !DrawWorldOwn(*camera, background)) {
        ClearWithSdl(background);
        if (camera) {
            ProjectWorld(*camera);
            DrawItemsWithSdl();
        }
    }
    submitted.clear();
    // A drawer may remove itself (or add one) while drawing: walk a copy.
    auto drawers = screenDrawers;
    // Because of the copy, a drawer removed by an earlier one still runs this frame.
    for (auto& [id, drawer] : drawers) drawer(*this);
    Flush();
}

void RenderSystem::CollectSprites() {
    items.clear();
    size_t order = 0;
    const int interfaceLayer = Layers::NameToLayer("UI");  // sprites the interface draws (SpriteView)
    for (Component* c : Engine::Current().AllComponents()) {
        auto* drawn = dynamic_cast<SpriteRenderer*>(c);
        if (!drawn || !drawn->IsActiveAndEnabled() || !drawn->sprite || !drawn->sprite->texture) continue;
        // A negative layer means there is no "UI" layer, and then nothing is skipped.
        if (interfaceLayer >= 0 && drawn->sceneObject().layer == interfaceLayer) continue;
        Item item{drawn->sprite->texture.get(), {}, {}, drawn->color, drawn->sortingOrder, 0, order++};
        Quad local;
        SpriteQuad(*drawn->sprite, drawn->flipX, drawn->flipY, local, item.uvs);
        glm::mat4 matrix = drawn->transform().RenderMatrix();
        for (int i = 0; i < 4; ++i) item.corners[i] = glm::vec2(matrix * glm::vec4(local[i], 0, 1));
        // glm stores matrices by column, so this is the z of the translation: the depth of the
        // sprite's pivot.
        item.z = matrix[3][2];
        items.push_back(item);
    }
    // Numbered after the sprites, so at equal sorting order and z these quads end up on top.
    for (const WorldQuad& q : submitted)
        items.push_back({q.texture, q.corners, q.uvs, q.color, q.sortingOrder, q.z, order++});
}

void RenderSystem::ProjectWorld(const Camera& camera) {
    CollectSprites();
    // The camera looks along +z: what lies behind it (an object moved out of the play plane
    // towards the viewer, such as a hidden figure) is not seen.
    float cameraZ = camera.transform().Position().z;
    std::erase_if(items, [&](const Item& item) { return item.z < cameraZ; });
    // Back to front: with (sortingOrder, z) of (1, 9), (0, 2) and (0, 5), the drawing order is (0,
    // 5), (0, 2), (1, 9).
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        return a.order < b.order;
    });
    glm::vec2 screen(width, height);
    // From here on an item's corners are in pixels.
    std::erase_if(items, [&](Item& item) {
        // The test also rewrites the corners, which works because erase_if calls it once for each
        // item. The item's own z is not passed on; it has done its work in the sort.
        for (glm::vec2& corner : item.corners) corner = camera.WorldToScreen(glm::vec3(corner, 0), screen);
        bool off = OffScreen(item.corners, screen);
        (off ? stats.quadsCulled : stats.quadsDrawn)++;
        return off;
    });
}

bool RenderSystem::DrawWorldOwn(const Camera& camera, SDL_Color background) {
    SDL_Surface* surface = SoftwareSurface();
    // Asks about the surface without a real item; false leaves the whole frame to Render's SDL
    // path.
    if (!surface || !raster::CanDraw(surface, nullptr, {})) return false;
    ProjectWorld(camera);
    // One item the rasteriser can not take sends the whole world to SDL, and this is settled
    // before the first pixel is written. The result is still true, because the world has been
    // drawn.
    for (const Item& item : items)
        if (!raster::CanDraw(surface, item.texture ? item.texture->Surface() : nullptr, item.corners)) {
            ClearWithSdl(background);
            DrawItemsWithSdl();
            return true;
        }
    Flush();  // our rasteriser writes into the surface: what SDL has queued goes first
    auto start = std::chrono::steady_clock::now();
    // Band by band, each small enough to stay in the cache while its items are blended into it.
    const int bandRows = std::max(16, (256 << 10) / std::max(surface->pitch, 1));
    // A surface 1920 pixels wide with 4 bytes each has a pitch of 7680, so a band has 262144 /
    // 7680 = 34 rows and 1080 rows take 32 bands. The minimum of 16 keeps very wide surfaces from
    // getting tiny bands.
    for (int top = 0; top < height; top += bandRows) {
        glm::ivec2 rows(top, std::min(top + bandRows, height));
        // The band gets its background first and then the items in sorted order, so blending in
        // any row follows the same order as over a whole frame.
        raster::Fill(surface, rows, background);
        for (const Item& item : items) {
            float low = std::min({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
            float high = std::max({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
            // An item that spans several bands is drawn once in each of them.
            if (high < float(rows.x) || low > float(rows.y)) continue;
            const Texture* texture = item.texture;
            Color tint = item.color;
            if (texture && texture->Uniform()) {  // a plain colour stretched: fill it
                const Color& c = *texture->Uniform();
                // Sampling a one-colour texture and tinting it gives this same product at each
                // pixel.
                tint = {tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a};
                texture = nullptr;
            }
            raster::DrawQuad(surface, rows, texture ? texture->Surface() : nullptr, texture && texture->White(),
                             item.corners, item.uvs, ToBytes(tint));
        }
    }
    stats.ownRasterSeconds += SecondsSince(start);
    return true;
}

void RenderSystem::ClearWithSdl(SDL_Color background) {
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
    auto start = std::chrono::steady_clock::now();
    SDL_RenderClear(renderer);
    stats.rasterSeconds += SecondsSince(start);
}

void RenderSystem::DrawItemsWithSdl() {
    for (const Item& item : items) DrawQuad(item.texture, item.corners, item.uvs, item.color);
}

SDL_Surface* RenderSystem::SoftwareSurface() {
    if (target) return target;
    // Asked for each time, because SDL replaces a window's surface when the window is resized.
    return softwareWindow && window ? SDL_GetWindowSurface(window) : nullptr;
}

namespace {

// SDL draws an axis-aligned quad as a rectangle copy; everything else goes through its
// triangle rasteriser.
bool AxisAligned(const Quad& c) {
    // The first pattern starts with a horizontal edge, the second with a vertical one, as after a
    // quarter turn. The comparison is exact, so the slightest tilt fails it.
    return (c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x) ||
           (c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y);
}

float DoubledArea(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // The cross product of two edges: (0, 0), (4, 0), (0, 3) gives 4 * 3 = 12, twice the area of
    // 6.
    glm::vec2 u = b - a, v = c - a;
    return std::abs(u.x * v.y - u.y * v.x);
}

// SDL's triangle rasteriser keeps texel coordinates times the triangle's area in 32 bits: beyond
// about 2^29 a texture's coordinates wrap and the image is drawn shifted (a large panel showed a
// seam down its middle). Half that keeps a margin.
constexpr float kMaxTexelArea = 268435456.0f;  // 2^28

}  // namespace

void RenderSystem::DrawQuad(Texture* texture, const Quad& corners, const Quad& uvs, Color tint) {
    if (!renderer) return;
    // The old batch goes out before a quad with another texture joins, which keeps the drawing
    // order.
    if (texture != batchTexture) FlushBatch();
    batchTexture = texture;
    SDL_Color color = ToBytes(tint);
    // A single translucent tint makes the whole batch blend.
    batchOpaque = batchOpaque && color.a == 255;
    float texels = texture ? static_cast<float>(std::max(texture->Width(), texture->Height())) : 0;
    // With a 2048 texel texture the limit is 268435456 / 2048 = 131072, which a 512 x 256
    // rectangle just reaches. Without a texture texels is 0, and no quad counts as large.
    bool large = DoubledArea(corners[0], corners[1], corners[2]) * texels > kMaxTexelArea ||
                 DoubledArea(corners[0], corners[2], corners[3]) * texels > kMaxTexelArea;
    if (!large || AxisAligned(corners)) {
        int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{corners[i].x, corners[i].y}, color, {uvs[i].x, uvs[i].y}});
        // Indices count from the batch's first vertex: a second quad gets 4, 5, 6, 4, 6, 7.
        for (int index : {0, 1, 2, 0, 2, 3}) indices.push_back(base + index);
        return;
    }
    AddTriangle({corners[0], uvs[0]}, {corners[1], uvs[1]}, {corners[2], uvs[2]}, color, texels);
    if (corners[3] != corners[2])  // an interface triangle comes as a quad with its last corner twice
        AddTriangle({corners[0], uvs[0]}, {corners[2], uvs[2]}, {corners[3], uvs[3]}, color, texels);
}

void RenderSystem::AddTriangle(const Corner& a, const Corner& b, const Corner& c, SDL_Color color, float texels) {
    // Each part has a quarter of the area, so the recursion ends: a triangle at 5 times the limit
    // goes to 1.25 and then 0.31, two levels and 16 triangles.
    if (DoubledArea(a.position, b.position, c.position) * texels > kMaxTexelArea) {
        // Split at the edges' midpoints: the texture stays an affine map of the same triangle.
        auto mid = [](const Corner& p, const Corner& q) {
            return Corner{(p.position + q.position) * 0.5f, (p.uv + q.uv) * 0.5f};
        };
        Corner ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        AddTriangle(a, ab, ca, color, texels);
        AddTriangle(ab, b, bc, color, texels);
        AddTriangle(ca, bc, c, color, texels);
        AddTriangle(ab, bc, ca, color, texels);
        return;
    }
    for (const Corner* p : {&a, &b, &c}) {
        indices.push_back(static_cast<int>(vertices.size()));
        vertices.push_back({{p->position.x, p->position.y}, color, {p->uv.x, p->uv.y}});
    }
}

void RenderSystem::Flush() {
    FlushBatch();
    if (!renderer) return;
    auto start = std::chrono::steady_clock::now();
    // SDL keeps a queue of its own behind our batch; both must be emptied before pixels are read
    // or written directly.
    SDL_RenderFlush(renderer);
    stats.rasterSeconds += SecondsSince(start);
}

void RenderSystem::FlushBatch() {
    if (!vertices.empty()) {
        SDL_Texture* uploaded = batchTexture ? batchTexture->Upload(renderer, rendererLife) : nullptr;
        // The software renderer blends many times slower than it copies: an opaque texture
        // drawn without transparency is copied, which gives the same pixels.
        if (uploaded)
            SDL_SetTextureBlendMode(uploaded, batchOpaque && batchTexture->Opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // A batch whose texture could not be uploaded is dropped; one without a texture is drawn
        // from its vertex colours.
        if (!batchTexture || uploaded) {
            auto start = std::chrono::steady_clock::now();
            SDL_RenderGeometry(renderer, uploaded, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
            stats.rasterSeconds += SecondsSince(start);
            stats.drawCalls++;
        }
    }
    vertices.clear();
    indices.clear();
    batchTexture = nullptr;
    // DrawQuad ands each tint into this, so a new batch has to start from true.
    batchOpaque = true;
}

void RenderSystem::DrawLine(glm::vec2 from, glm::vec2 to, Color color) {
    if (!renderer) return;
    // Lines skip the batch, so quads drawn earlier must go out now or they would cover the line.
    FlushBatch();
    SDL_Color c = ToBytes(color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderDrawLineF(renderer, from.x, from.y, to.x, to.y);
}

int RenderSystem::AddScreenDrawer(Drawer drawer) {
    screenDrawers.emplace_back(nextDrawerId, std::move(drawer));
    // The same number that was stored above. Ids count up and are not handed out again, so
    // removing an old one leaves newer drawers alone.
    return nextDrawerId++;
}

void RenderSystem::RemoveScreenDrawer(int id) {
    std::erase_if(screenDrawers, [id](const auto& entry) { return entry.first == id; });
}

void RenderSystem::Present() {
    Flush();
    // Without a window the flush is enough: the finished frame is in target.
    if (window && renderer) SDL_RenderPresent(renderer);
}

// The caller owns the surface it gets and has to free it; null means that creating or reading it
// failed.
SDL_Surface* RenderSystem::Capture() {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (frame && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) != 0) {
        SDL_FreeSurface(frame);
        return nullptr;
    }
    return frame;
}

Color RenderSystem::ReadPixel(int x, int y) {
    Flush();
    // Outside the output the answer is transparent black.
    if (!renderer || x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    Uint8 p[4] = {0, 0, 0, 0};
    if (target) {
        // Rows are pitch bytes apart, which may be more than width * 4: with a pitch of 7680,
        // pixel (10, 2) starts at byte 15400.
        std::memcpy(p, static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4, 4);
    } else {
        SDL_Rect pixel{x, y, 1, 1};
        SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_RGBA32, p, 4);
    }
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

bool RenderSystem::SaveScreenshot(const std::string& file) {
    Flush();
    SDL_Surface* frame = target ? target : renderer ? Capture() : nullptr;
    bool saved = frame && IMG_SavePNG(frame, file.c_str()) == 0;
    // Frees a captured copy, but not target, which the system keeps drawing into.
    if (frame && frame != target) SDL_FreeSurface(frame);
    if (!saved) Log::Error("Could not save the screenshot " + file + ": " + SDL_GetError());
    return saved;
}

glm::vec2 ScreenSize() {
    Engine* engine = Engine::CurrentOrNull();
    RenderSystem* system = engine ? engine->GetSystem<RenderSystem>() : nullptr;
    // The default size stands in when no engine is running or it has no render system.
    if (!system) return {RenderSystem::kDefaultWidth, RenderSystem::kDefaultHeight};
    return system->OutputSize();
}

}  // namespace engine
