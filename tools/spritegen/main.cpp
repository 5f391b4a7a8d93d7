// Rasterizes sprite recipes (content/sprites/*.json) into PNG images with their sprite
// descriptions, under the generated folder. A recipe file:
//   {"images": [{"output": "Sprites/circle_white", "size": [128, 128], "pixelsPerUnit": 128,
//                "pivot": [0.5, 0.5], "shapes": [SHAPE...]}]}
// or, for a sheet, "sprites": [{"name": "star", "pivot": [0.5, 0.5], "shapes": [SHAPE...]}]
// in place of "shapes": each sprite gets a cell of "size", laid out in rows.
// A shape, in pixels from the cell's top-left corner:
//   {"shape": "circle", "center": [x, y], "radius": r}
//   {"shape": "capsule", "from": [x, y], "to": [x, y], "radius": r}
//   {"shape": "box", "rect": [x, y, w, h], "radius": cornerRadius}
//   {"shape": "polygon", "points": [[x, y], ...]}
//   {"shape": "line", "from": [x, y], "to": [x, y], "width": w}
// with "fill": "#RRGGBBAA" | {"gradient": "linear", "from": [x, y], "to": [x, y], "stops": [colours]}
//            | {"gradient": "radial", "center": [x, y], "radius": r, "stops": [colours]}
// and an optional "outline": {"color": "#RRGGBBAA", "width": w}.
//
// usage: spritegen OUTPUT_DIR RECIPE.json...
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Registry.h"
#include "tools/spritegen/Canvas.h"

namespace {

using engine::Json;
using namespace spritegen;

struct Failure {
    std::string message;
};

template <class T>
T Read(const Json& json, const char* key) {
    engine::LoadContext context;
    context.path = key;
    T value{};
    if (!json.contains(key) || !engine::ReadField(json[key], value, context)) throw Failure{"bad or missing '" + std::string(key) + "'"};
    return value;
}

template <class T>
T ReadOr(const Json& json, const char* key, T fallback) {
    return json.contains(key) ? Read<T>(json, key) : fallback;
}

Paint ReadPaint(const Json& fill) {
    if (!fill.is_object()) return Plain(Read<Color>(Json{{"c", fill}}, "c"));
    auto stops = Read<std::vector<Color>>(fill, "stops");
    std::string kind = Read<std::string>(fill, "gradient");
    if (kind == "linear") return LinearGradient(Read<glm::vec2>(fill, "from"), Read<glm::vec2>(fill, "to"), stops);
    if (kind == "radial") return RadialGradient(Read<glm::vec2>(fill, "center"), Read<float>(fill, "radius"), stops);
    throw Failure{"unknown gradient '" + kind + "'"};
}

Distance ReadShape(const Json& shape) {
    std::string kind = Read<std::string>(shape, "shape");
    if (kind == "circle") return Circle(Read<glm::vec2>(shape, "center"), Read<float>(shape, "radius"));
    if (kind == "capsule")
        return Capsule(Read<glm::vec2>(shape, "from"), Read<glm::vec2>(shape, "to"), Read<float>(shape, "radius"));
    if (kind == "box") {
        auto rect = Read<std::array<float, 4>>(shape, "rect");
        return Box({rect[0], rect[1]}, {rect[2], rect[3]}, ReadOr<float>(shape, "radius", 0));
    }
    if (kind == "polygon") return Polygon(Read<std::vector<glm::vec2>>(shape, "points"));
    if (kind == "line") return Line(Read<glm::vec2>(shape, "from"), Read<glm::vec2>(shape, "to"), Read<float>(shape, "width"));
    throw Failure{"unknown shape '" + kind + "'"};
}

void PaintShapes(Canvas& canvas, const Json& shapes) {
    if (!shapes.is_array()) throw Failure{"'shapes' must be an array"};
    for (const Json& shape : shapes) {
        Distance distance = ReadShape(shape);
        canvas.Fill(distance, ReadPaint(shape.value("fill", Json("#FFFFFFFF"))));
        if (shape.contains("outline")) {
            const Json& outline = shape["outline"];
            canvas.Outline(distance, ReadPaint(outline.value("color", Json("#000000FF"))), Read<float>(outline, "width"));
        }
    }
    canvas.BleedEdges();
}

void Copy(const Canvas& cell, SDL_Surface* image, int left, int top) {
    for (int y = 0; y < cell.Height(); ++y)
        for (int x = 0; x < cell.Width(); ++x) {
            const Color& c = cell.At(x, y);
            auto* p = static_cast<Uint8*>(image->pixels) + (top + y) * image->pitch + (left + x) * 4;
            for (float v : {c.r, c.g, c.b, c.a}) *p++ = static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        }
}

// The output path, refused when it would leave the generated folder.
std::filesystem::path OutputPath(const Json& recipe) {
    const std::filesystem::path output = std::filesystem::path(Read<std::string>(recipe, "output")).lexically_normal();
    const bool leaves = output.empty() || output.is_absolute() || output.has_root_name() || *output.begin() == ".." ||
                        output.filename().empty();
    if (leaves) throw Failure{"'output' must be a path inside the generated folder"};
    return output;
}

void WriteImage(const Json& recipe, const std::filesystem::path& outputDir) {
    if (!recipe.is_object()) throw Failure{"a recipe must be an object"};
    const std::filesystem::path outputPath = OutputPath(recipe);
    const std::string output = outputPath.string();
    const float pixelsPerUnit = ReadOr<float>(recipe, "pixelsPerUnit", 100);
    if (!(pixelsPerUnit > 0 && pixelsPerUnit <= 1e6f)) throw Failure{"bad 'pixelsPerUnit'"};
    auto size = Read<glm::vec2>(recipe, "size");
    if (!(size.x >= 1 && size.x <= 4096 && size.y >= 1 && size.y <= 4096)) throw Failure{"bad size"};
    int cellW = static_cast<int>(size.x), cellH = static_cast<int>(size.y);
    glm::vec2 pivot = ReadOr<glm::vec2>(recipe, "pivot", glm::vec2(0.5f));
    Json sprites = recipe.contains("sprites")
                       ? recipe["sprites"]
                       : Json::array({{{"name", outputPath.filename().string()},
                                       {"shapes", recipe.value("shapes", Json())}}});
    if (!sprites.is_array() || sprites.empty()) throw Failure{"no sprites"};
    int count = static_cast<int>(sprites.size());
    int columns = static_cast<int>(std::ceil(std::sqrt(count)));
    int rows = (count + columns - 1) / columns;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, cellW * columns, cellH * rows, 32, SDL_PIXELFORMAT_RGBA32);
    if (!image) throw Failure{SDL_GetError()};
    SDL_FillRect(image, nullptr, 0);
    Json description{{"pixelsPerUnit", pixelsPerUnit}, {"sprites", Json::array()}};
    try {
        for (int i = 0; i < count; ++i) {
            if (!sprites[i].is_object()) throw Failure{"a sprite must be an object"};
            Canvas cell(cellW, cellH);
            PaintShapes(cell, sprites[i].value("shapes", Json()));
            int left = (i % columns) * cellW, top = (i / columns) * cellH;
            Copy(cell, image, left, top);
            glm::vec2 own = ReadOr<glm::vec2>(sprites[i], "pivot", pivot);
            description["sprites"].push_back({{"name", Read<std::string>(sprites[i], "name")},
                                              {"rect", {left, top, cellW, cellH}},
                                              {"pivot", {own.x, own.y}}});
        }
    } catch (...) {
        SDL_FreeSurface(image);
        throw;
    }
    std::filesystem::path base = outputDir / output;
    std::filesystem::create_directories(base.parent_path());
    int saved = IMG_SavePNG(image, (base.string() + ".png").c_str());
    SDL_FreeSurface(image);
    if (saved != 0) throw Failure{std::string("could not save: ") + IMG_GetError()};
    std::ofstream(base.string() + ".sprite.json") << description.dump(2) << "\n";
}

bool Generate(const std::filesystem::path& recipeFile, const std::filesystem::path& outputDir) {
    std::ifstream in(recipeFile);
    Json recipes = Json::parse(in, nullptr, false);
    if (!recipes.is_object() || !recipes.value("images", Json()).is_array()) {
        std::fprintf(stderr, "spritegen: %s: expected {\"images\": [...]}\n", recipeFile.c_str());
        return false;
    }
    bool ok = true;
    for (const Json& recipe : recipes["images"]) {
        std::string failure;
        try {
            WriteImage(recipe, outputDir);
        } catch (const Failure& error) {
            failure = error.message;
        } catch (const std::exception& error) {  // a value of the wrong type that a check missed
            failure = error.what();
        }
        if (!failure.empty()) {
            const bool named = recipe.is_object() && recipe.contains("output") && recipe["output"].is_string();
            std::fprintf(stderr, "spritegen: %s: %s: %s\n", recipeFile.c_str(),
                         named ? recipe["output"].get<std::string>().c_str() : "?", failure.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: spritegen OUTPUT_DIR RECIPE.json...\n");
        return 2;
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i) ok = Generate(argv[i], argv[1]) && ok;
    return ok ? 0 : 1;
}
