/*
 * Toggles and draws the debug overlay: registered drawers first, then a line of frame figures,
 * then the lines from the text sources. World shapes are all reduced to DebugDraw::Line, which
 * converts them to pixels through the main camera, while text is placed directly in output pixels.
 * The font is opened at the first text drawn and closed with the overlay.
 */
#include "engine/render/DebugOverlay.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kFontSize = 16;

int CountObjects(const SceneObject& object) {
    int count = 1;
    for (auto& child : object.Children()) count += CountObjects(*child);
    return count;
}

// Counts whole trees under the roots of both the active and the persistent scene.
int CountObjects(Engine& engine) {
    int count = 0;
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (auto& root : scene->roots) count += CountObjects(*root);
    return count;
}

}  // namespace

void DebugDraw::Line(glm::vec2 from, glm::vec2 to, Color color) {
    glm::vec2 screen = render.OutputSize();
    render.DrawLine(camera.WorldToScreen(glm::vec3(from, 0), screen), camera.WorldToScreen(glm::vec3(to, 0), screen), color);
}

void DebugDraw::Circle(glm::vec2 centre, float radius, Color color) {
    // 24 chords of 15 degrees each stand in for the curve.
    constexpr int kSegments = 24;
    std::vector<glm::vec2> points;
    for (int i = 0; i < kSegments; ++i) {
        float angle = 2 * 3.14159265f * static_cast<float>(i) / kSegments;
        points.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    Polygon(points, color);
}

void DebugDraw::Polygon(const std::vector<glm::vec2>& points, Color color) {
    // The modulo joins the last point back to the first; an empty list draws nothing.
    for (size_t i = 0; i < points.size(); ++i) Line(points[i], points[(i + 1) % points.size()], color);
}

DebugOverlay::~DebugOverlay() {
    // A font is held only if TTF_Init succeeded, and DrawText already quits when opening fails, so
    // each successful init gets one quit.
    if (font) {
        TTF_CloseFont(font);
        TTF_Quit();
    }
}

int DebugOverlay::AddDrawer(Drawer drawer) {
    drawers.emplace_back(nextId, std::move(drawer));
    // Ids only count up and are not handed out again, so removing an old id cannot hit a newer
    // drawer.
    return nextId++;
}

void DebugOverlay::RemoveDrawer(int id) {
    std::erase_if(drawers, [id](const auto& entry) { return entry.first == id; });
}

void DebugOverlay::Render(float) {
    // Read before the early return below, or F3 could not bring a hidden overlay back.
    if (Input::GetKeyDown(Key::F3)) visible = !visible;
    Engine* engine = Engine::CurrentOrNull();
    RenderSystem* render = engine ? engine->GetSystem<RenderSystem>() : nullptr;
    if (!visible || !render || !render->Drawing()) return;
    if (Camera* camera = Camera::Main()) {
        DebugDraw draw(*render, *camera);
        // The loop runs over a copy, so changes to `drawers` do not disturb it. A drawer removed
        // by an earlier one still runs this frame, and one added starts at the next.
        auto current = drawers;  // a drawer may remove itself
        for (auto& [id, drawer] : current) drawer(draw);
    }
    char line[96];
    std::snprintf(line, sizeof line, "%.2f ms  %d objects", Time::UnscaledDeltaTime() * 1000.0, CountObjects(*engine));
    // Right of the top-left buttons (pause, restart), which stay visible and usable.
    float x = std::floor(render->OutputSize().x * 0.22f);
    DrawText(*render, line, {x, 8});
    float y = 8 + kFontSize * 1.6f;
    // An empty string draws nothing but still moves y on, so a source can use it as a gap.
    for (const std::string& text : TextLines()) {
        if (!text.empty()) DrawText(*render, text, {x, y});
        y += kFontSize * 1.4f;
    }
    render->Flush();
}

std::vector<std::string> DebugOverlay::TextLines() const {
    std::vector<std::string> lines;
    // Sources are asked afresh on each call. The vector returned lives until its loop ends, so its
    // strings can be moved out.
    for (const TextSource& source : textSources)
        for (std::string& line : source()) lines.push_back(std::move(line));
    return lines;
}

void DebugOverlay::DrawText(RenderSystem& render, const std::string& text, glm::vec2 topLeft) {
    if (!fontTried) {
        // Set before the attempt, so a missing font is tried and logged once rather than for each
        // line of text.
        fontTried = true;
        if (TTF_Init() == 0 && !(font = TTF_OpenFont(kFontFile, kFontSize))) TTF_Quit();
        if (!font) Log::Warning(std::string("The debug overlay has no font: ") + TTF_GetError());
    }
    if (!font) return;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    auto texture = Texture::FromSurface(surface);
    SDL_FreeSurface(surface);
    if (!texture) return;
    glm::vec2 size(texture->Width(), texture->Height());
    // Corners run top left, top right, bottom right, bottom left, 4 pixels outside the text. Text
    // of 100 x 20 at (10, 8) gets a backing from (6, 4) to (114, 32).
    Quad backing{topLeft - 4.0f, topLeft + glm::vec2(size.x + 4, -4), topLeft + size + 4.0f, topLeft + glm::vec2(-4, size.y + 4)};
    render.DrawQuad(nullptr, backing, kFullUvs, {0, 0, 0, 0.6f});
    render.DrawQuad(texture.get(), {topLeft, topLeft + glm::vec2(size.x, 0), topLeft + size, topLeft + glm::vec2(0, size.y)},
                    kFullUvs, {1, 1, 1, 1});
    render.Flush();  // the texture dies with this call
}

}  // namespace engine
