// Poses the animated stick figure and draws it: a labelled contact sheet of every pose, and
// the stunt icon sheet (one white silhouette per stunt, named by the stunt) that the HUD uses.
// What to draw is content: content/animations/Stickman/posesheet.json.
//
// usage: posesheet icons OUTPUT_DIR      writes OUTPUT_DIR/StuntsIcons/stunts_atlas.png (+ .sprite.json)
//        posesheet sheet FILE.png        writes the contact sheet
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ragdoll/RegisterRagdoll.h"

namespace {

using engine::Json;

constexpr int kIconCell = 128;
constexpr int kSheetCell = 200;
constexpr float kCellWorld = 2.6f;  // world units of one cell
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One cell of the sheet. ReadEntries fills it, and its place in the list decides its cell, so the
// same index has to mean the same cell in PlaceFigures, DrawLabels and AtlasDescription.
struct Entry {
    std::string label;
    std::string state;
    float time = 0;
    float angle = 0;
};

// Starts inside out, min at the largest float and max at the lowest, so the first point added
// replaces both.
struct Bounds {
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
};

// Grows a box around the four transformed corners of each sprite under the figure. Whole quads
// count, so transparent borders in a sprite's image widen the box too.
Bounds SpriteBounds(engine::SceneObject& figure) {
    Bounds b;
    for (auto* sprite : figure.GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!sprite->sprite) continue;
        glm::vec2 size = sprite->sprite->WorldSize();
        // The pivot is a fraction of the size: a 2 by 1 sprite with pivot (0.5, 0.5) starts at
        // (-1, -0.5) around its own origin.
        glm::vec2 low = -sprite->sprite->pivot * size;
        glm::mat4 m = sprite->transform().RenderMatrix();
        for (glm::vec2 corner : {low, low + glm::vec2(size.x, 0), low + size, low + glm::vec2(0, size.y)}) {
            glm::vec2 p(m * glm::vec4(corner, 0, 1));
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    }
    return b;
}

// Puts the figure in that pose, turned by the angle, centred in the cell and scaled to fit.
void Pose(engine::SceneObject& figure, const Entry& entry, glm::vec2 cellCentre, float fill) {
    auto* animator = figure.GetComponent<engine::Animator>();
    // Takes the first layer that has the state. A figure without an animator skips the loop, so it
    // ends in the same error as an unknown state and stays unposed.
    int layer = -1;
    for (int i = 0; animator && i < animator->LayerCount(); ++i)
        if (layer < 0 && animator->controller->layers[i].FindState(entry.state) >= 0) layer = i;
    if (layer < 0) {
        engine::Log::Error("posesheet: the figure has no state '" + entry.state + "'");
        return;
    }
    animator->Play(entry.state, layer, entry.time);
    // Advancing by zero seconds keeps the time at entry.time. Pose and angle both have to be set
    // before SpriteBounds, because the box is measured along the world axes and changes with
    // either.
    animator->Advance(0);
    figure.transform.SetLocalAngle(entry.angle);
    Bounds b = SpriteBounds(figure);
    glm::vec2 size = b.max - b.min;
    // Only ever shrinks. With fill 0.92 the limit is 2.392 world units: a figure 3 units tall gets
    // scale 0.8, one 2 units tall keeps 1.
    float scale = std::min(1.0f, fill * kCellWorld / std::max(size.x, size.y));
    glm::vec2 centre = (b.min + b.max) * 0.5f;
    figure.transform.SetLocalScale(glm::vec3(scale, scale, 1));
    glm::vec2 root(figure.transform.localPosition());
    // Scaling happens around the root, so the root is offset to bring the middle of the box onto
    // the cell's centre. With root (0, 0), box centre (0, 1), scale 0.5 and cell centre (1.3,
    // -1.3), the root goes to (1.3, -1.8) and the box centre lands on (1.3, -1.3).
    glm::vec2 moved = cellCentre + (root - centre) * scale;
    figure.transform.SetLocalPosition(glm::vec3(moved, 0));
}

std::vector<Entry> ReadEntries(const Json& list, bool icons) {
    std::vector<Entry> entries;
    for (const Json& e : list) {
        Entry entry;
        entry.label = e.value(icons ? "name" : "label", "");
        // An entry without a state uses its label as the state name, so the label has to be read
        // first.
        entry.state = e.value("state", entry.label);
        entry.time = e.value("time", 0.0f);
        entry.angle = e.value("angle", 0.0f);
        entries.push_back(entry);
    }
    return entries;
}

// Columns and rows count cells; cell is the side of one square cell in pixels.
struct Grid {
    int columns, rows, cell;
};

// Frames exactly the grid: x runs from 0 to columns * kCellWorld, y from 0 down to -rows *
// kCellWorld. The render target in Draw has the same proportions, so a cell of the world falls on
// a cell of pixels.
void AddCamera(engine::Engine& engine, Grid grid, bool icons) {
    auto* object = engine.CreateObject("camera");
    auto* camera = object->AddComponent<engine::Camera>();
    camera->orthographicSize = grid.rows * kCellWorld / 2;
    camera->backgroundColor = icons ? engine::Color{0, 0, 0, 1} : engine::Color::FromBytes(0xEA, 0xF2, 0xF6);
    object->transform.SetLocalPosition({grid.columns * kCellWorld / 2, -grid.rows * kCellWorld / 2, -10});
}

// One figure per entry, posed in its cell; false when the template does not load.
bool PlaceFigures(engine::Engine& engine, const std::string& figureTemplate, const std::vector<Entry>& entries,
                  Grid grid, bool icons) {
    // Works in two passes: all figures are created, one frame starts them, and only then are they
    // coloured and posed.
    std::vector<engine::SceneObject*> figures;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        engine::SceneObject* figure = engine::SceneBuilder::Instantiate({figureTemplate});
        if (!figure) return false;
        figures.push_back(figure);
    }
    engine.Frame(0);  // starts: the figures take their colours
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Tinting before the starting frame would be lost, as the figures take their own colours
        // there.
        if (icons)
            for (auto* sprite : figures[i]->GetComponentsInChildren<engine::SpriteRenderer>()) sprite->color = {1, 1, 1, 1};
        // Fills rows from left to right, downwards. On the sheet, entry 8 of 7 columns is column
        // 1, row 1, centred at (3.9, -4.02); the extra 0.12 down leaves room for the label.
        int column = static_cast<int>(i) % grid.columns, row = static_cast<int>(i) / grid.columns;
        glm::vec2 centre((column + 0.5f) * kCellWorld, -(row + 0.5f) * kCellWorld + (icons ? 0 : -0.12f));
        Pose(*figures[i], entries[i], centre, icons ? 0.92f : 0.8f);
        // The animator holds the pose through the frame that draws it.
        figures[i]->GetComponent<engine::Animator>()->speed = 0;
    }
    return true;
}

// Each cell's label in its top-left corner, and the cell's frame.
void DrawLabels(engine::RenderSystem& r, TTF_Font* font, const std::vector<Entry>& entries, Grid grid,
                std::vector<std::shared_ptr<engine::Texture>>& keep) {
    // Coordinates here are screen pixels with y growing downwards, unlike the world units of
    // PlaceFigures.
    engine::Color line{0.7f, 0.75f, 0.8f, 1};
    // The last pixel that still belongs to the cell: with 200 pixel cells the frame runs from 0 to
    // 199 and the neighbour's begins at 200.
    float edge = static_cast<float>(grid.cell - 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        glm::vec2 cell(static_cast<float>((static_cast<int>(i) % grid.columns) * grid.cell),
                       static_cast<float>((static_cast<int>(i) / grid.columns) * grid.cell));
        r.DrawLine(cell, cell + glm::vec2(edge, 0), line);
        r.DrawLine(cell, cell + glm::vec2(0, edge), line);
        r.DrawLine(cell + glm::vec2(edge, 0), cell + glm::vec2(edge), line);
        r.DrawLine(cell + glm::vec2(0, edge), cell + glm::vec2(edge), line);
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, entries[i].label.c_str(), SDL_Color{30, 30, 40, 255});
        // A label that gives no surface leaves its cell with the frame alone.
        if (!text) continue;
        // The quad below gets a bare pointer, so the caller's list keeps the texture alive until
        // the drawing is flushed.
        keep.push_back(engine::Texture::FromSurface(text));
        // The size is read before the surface is freed, and the quad uses it unscaled to keep the
        // text sharp.
        glm::vec2 at = cell + glm::vec2(8, 6), size(text->w, text->h);
        SDL_FreeSurface(text);
        r.DrawQuad(keep.back().get(), {at, at + glm::vec2(size.x, 0), at + size, at + glm::vec2(0, size.y)},
                   engine::kFullUvs, {1, 1, 1, 1});
    }
    r.Flush();
}

// White figures on black: brightness becomes the alpha of a white silhouette.
bool MakeSilhouette(const std::string& file) {
    // Reads the PNG that Draw has just saved and writes the result over the same file.
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return false;
    // Four bytes a pixel make the uint32_t access below valid and provide an alpha channel,
    // whatever format the PNG was loaded in.
    SDL_Surface* target = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!target) return false;
    SDL_LockSurface(target);
    for (int y = 0; y < target->h; ++y) {
        // Rows are stepped by the pitch in bytes, since a surface may pad its rows.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
        for (int x = 0; x < target->w; ++x) {
            uint8_t r, g, b, a;
            SDL_GetRGBA(row[x], target->format, &r, &g, &b, &a);
            // Black background gets alpha 0, full white 255, and a soft edge of brightness 128
            // becomes white with alpha 128.
            row[x] = SDL_MapRGBA(target->format, 255, 255, 255, std::max({r, g, b}));
        }
    }
    SDL_UnlockSurface(target);
    bool saved = IMG_SavePNG(target, file.c_str()) == 0;
    SDL_FreeSurface(target);
    return saved;
}

// Draws the entries in a grid of cells into the PNG file.
bool Draw(const Json& config, const std::vector<Entry>& entries, Grid grid, bool icons, const std::string& file) {
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::AnimatorSystem>());
    auto* render = engine.AddSystem(
        std::make_unique<engine::RenderSystem>(grid.columns * grid.cell, grid.rows * grid.cell));
    AddCamera(engine, grid, icons);
    if (!PlaceFigures(engine, config.value("figure", ""), entries, grid, icons)) return false;
    TTF_Font* font = icons ? nullptr : TTF_OpenFont(kFont, 15);
    if (!icons && !font) engine::Log::Warning(std::string("posesheet: no font at ") + kFont + ", no labels");
    std::vector<std::shared_ptr<engine::Texture>> labels;
    // The drawer holds references to the font, the entries and the labels, so these must outlive
    // the frame below.
    if (font) render->AddScreenDrawer([&](engine::RenderSystem& r) { DrawLabels(r, font, entries, grid, labels); });
    // This is the frame that gets saved. The earlier one in PlaceFigures ran before the poses were
    // set and before the label drawer was added.
    engine.Frame(0);
    labels.clear();
    if (font) TTF_CloseFont(font);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    if (!render->SaveScreenshot(file)) return false;
    // Has to follow the screenshot, because the silhouette is made from the saved file.
    return !icons || MakeSilhouette(file);
}

// Rectangles use the cell order of PlaceFigures: icon 6 in 5 columns of 128 pixels gets [128, 128,
// 128, 128]. With pixelsPerUnit equal to the cell, each sprite is one unit wide.
Json AtlasDescription(const std::vector<Entry>& icons, Grid grid) {
    Json sprites = Json::array();
    for (std::size_t i = 0; i < icons.size(); ++i)
        sprites.push_back({{"name", icons[i].label},
                           {"rect", {(static_cast<int>(i) % grid.columns) * grid.cell,
                                     (static_cast<int>(i) / grid.columns) * grid.cell, grid.cell, grid.cell}},
                           {"pivot", {0.5, 0.5}}});
    return {{"pixelsPerUnit", grid.cell}, {"sprites", sprites}};
}

int Run(const std::string& mode, const std::string& output) {
    auto file = engine::Resources::Find("animations/Stickman/posesheet", {".json"});
    auto text = file ? engine::Resources::ReadText(*file) : std::nullopt;
    // Parsing without exceptions turns bad JSON into a discarded value, and a missing file gives
    // null. Neither is an object, so one check covers both.
    Json config = text ? Json::parse(*text, nullptr, false) : Json();
    if (!config.is_object()) {
        engine::Log::Error("posesheet: animations/Stickman/posesheet.json is missing or not valid JSON");
        return 1;
    }
    bool icons = mode == "icons";
    std::vector<Entry> entries = ReadEntries(config[icons ? "icons" : "sheet"], icons);
    int columns = icons ? 5 : 7;
    // Rounds the rows up so a part-filled last row still fits: 12 icons in 5 columns give (12 + 4)
    // / 5 = 3 rows.
    Grid grid{columns, (static_cast<int>(entries.size()) + columns - 1) / columns, icons ? kIconCell : kSheetCell};
    std::string png = icons ? output + "/StuntsIcons/stunts_atlas.png" : output;
    std::string description = icons ? output + "/StuntsIcons/stunts_atlas.sprite.json" : "";
    if (!Draw(config, entries, grid, icons, png)) return 1;
    // Written only after the image succeeded, so a failed drawing does not touch the description.
    if (icons) std::ofstream(description) << AtlasDescription(entries, grid).dump(2) << "\n";
    std::printf("posesheet: wrote %s\n", png.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "icons" && std::string(argv[1]) != "sheet")) {
        std::fprintf(stderr, "usage: posesheet icons OUTPUT_DIR | posesheet sheet FILE.png\n");
        return 2;
    }
    // Content roots and component types have to be set up before Run, which looks up the config
    // and instantiates the figure. Wrong arguments exit with 2, a failed drawing with 1.
    engine::Resources::SetRoots(GAME_CONTENT_DIR_DEFAULT, GAME_GENERATED_DIR_DEFAULT);
    engine::RegisterRenderComponents();
    engine::RegisterAnimComponents();
    RegisterRagdollComponents();
    TTF_Init();
    int result = Run(argv[1], argv[2]);
    TTF_Quit();
    return result;
}
