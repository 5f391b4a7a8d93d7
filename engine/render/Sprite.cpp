/*
 * Turns a resource path into a sprite or a whole sprite sheet. A sheet is built from a ".png"
 * image and, when one is found for the same path, a ".sprite.json" that cuts the image into named
 * rectangles; without it the whole image becomes one sprite. Single sprites are looked up through
 * their sheet, and the sprites of a sheet share one texture. Failures are logged and give null, or
 * drop just the bad entry of a description.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

std::string LastSegment(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A whole number in [low, high], or nothing: a float-to-int conversion out of range is undefined.
std::optional<int> WholeNumber(const Json& value, int low, int high) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    if (!(number >= low && number <= high) || std::trunc(number) != number) return std::nullopt;
    return static_cast<int>(number);
}

// The rectangle of an entry, within the texture; nothing when it is not one.
std::optional<PixelRect> ReadRect(const Json& rect, const Texture& texture) {
    if (!rect.is_array() || rect.size() != 4) return std::nullopt;
    auto x = WholeNumber(rect[0], 0, texture.Width()), y = WholeNumber(rect[1], 0, texture.Height());
    if (!x || !y) return std::nullopt;
    // The limit is what the origin leaves over: in a texture 64 wide, x = 48 allows widths 1 to
    // 16, and x = 64 allows none.
    auto width = WholeNumber(rect[2], 1, texture.Width() - *x), height = WholeNumber(rect[3], 1, texture.Height() - *y);
    if (!width || !height) return std::nullopt;
    return PixelRect{*x, *y, *width, *height};
}

// A missing pivot means the centre, while a malformed one gives nothing and so costs the entry.
// Values outside 0 to 1 are accepted, up to 1000 either way.
std::optional<glm::vec2> ReadPivot(const Json& pivot) {
    if (pivot.is_null()) return glm::vec2(0.5f);
    if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number()) return std::nullopt;
    const glm::vec2 value(pivot[0].get<double>(), pivot[1].get<double>());
    if (!(std::fabs(value.x) <= 1e3f && std::fabs(value.y) <= 1e3f)) return std::nullopt;
    return value;
}

// Reads the sheet's description; bad entries are logged and skipped.
void ReadDescription(const std::filesystem::path& file, const std::shared_ptr<Texture>& texture,
                     SpriteSheet& sheet) {
    auto text = Resources::ReadText(file);
    // With exceptions off, malformed JSON gives a discarded value, which fails the is_object()
    // test instead of throwing.
    Json json = Json::parse(text.value_or(""), nullptr, false);
    if (!json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) {
        Log::Error("Bad sprite description " + file.string());
        return;
    }
    float ppu = 100;
    if (json.contains("pixelsPerUnit")) {
        const Json& value = json["pixelsPerUnit"];
        // A value that is no number becomes 0, so the range test below refuses it as well.
        const double number = value.is_number() ? value.get<double>() : 0;
        if (number > 0 && number <= 1e6) {
            ppu = static_cast<float>(number);
        } else {
            Log::Error("Bad pixelsPerUnit in " + file.string() + ", using 100");
        }
    }
    for (const Json& entry : json["sprites"]) {
        const Json none;
        // A missing field reads as null: ReadPivot takes that as the centre, the name and rect
        // checks refuse it. contains() must come first, as operator[] on a const Json needs an
        // existing key.
        const auto field = [&](const char* key) -> const Json& {
            return entry.is_object() && entry.contains(key) ? entry[key] : none;
        };
        const std::optional<PixelRect> rect = ReadRect(field("rect"), *texture);
        const std::optional<glm::vec2> pivot = ReadPivot(field("pivot"));
        if (!field("name").is_string() || !rect || !pivot) {
            Log::Error("Bad sprite entry in " + file.string());
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = field("name").get<std::string>();
        sprite->texture = texture;
        sprite->rect = *rect;
        sprite->pixelsPerUnit = ppu;
        sprite->pivot = *pivot;
        sheet.sprites.push_back(std::move(sprite));
    }
}

std::shared_ptr<SpriteSheet> ReadSheet(const std::string& path, const std::filesystem::path& image) {
    auto texture = Texture::LoadFile(image.string());
    if (!texture) return nullptr;
    auto sheet = std::make_shared<SpriteSheet>();
    if (auto description = Resources::Find(path, {".sprite.json"})) {
        // A bad description does not bring back the whole-image sprite: the sheet is still
        // returned, possibly with no sprites, so callers must check for that.
        ReadDescription(*description, texture, *sheet);
    } else {
        auto sprite = Sprite::FromTexture(texture);
        sprite->name = LastSegment(path);
        sheet->sprites.push_back(std::move(sprite));
    }
    return sheet;
}

std::shared_ptr<SpriteSheet> CachedSheet(const std::string& path) {
    return Resources::Cached<SpriteSheet>(path, [&]() -> std::shared_ptr<SpriteSheet> {
        auto image = Resources::Find(path, {".png"});
        if (!image) {
            Log::Error("Missing sprite sheet " + path);
            return nullptr;
        }
        return ReadSheet(path, *image);
    });
}

// An image at the path itself wins and gives its sprite of the same name, else its first.
// Otherwise the last segment names a sprite: "art/hero/run" without an image of its own is "run"
// in the sheet "art/hero".
std::shared_ptr<Sprite> FindSprite(const std::string& path) {
    if (Resources::Find(path, {".png"})) {
        auto sheet = CachedSheet(path);
        if (!sheet || sheet->sprites.empty()) return nullptr;
        auto named = sheet->Find(LastSegment(path));
        return named ? named : sheet->sprites.front();
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || !Resources::Find(path.substr(0, slash), {".png"})) return nullptr;
    auto sheet = CachedSheet(path.substr(0, slash));
    return sheet ? sheet->Find(path.substr(slash + 1)) : nullptr;
}

}  // namespace

// Corners run clockwise from the top-left, as quads expect. In a texture 256 wide, a rect at x =
// 64 of width 32 spans u from 0.25 to 0.375.
std::array<glm::vec2, 4> Sprite::Uvs() const {
    glm::vec2 textureSize(texture->Width(), texture->Height());
    glm::vec2 low = glm::vec2(rect.x, rect.y) / textureSize;
    glm::vec2 high = glm::vec2(rect.x + rect.width, rect.y + rect.height) / textureSize;
    return {low, glm::vec2(high.x, low.y), high, glm::vec2(low.x, high.y)};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit, glm::vec2 pivot) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // The size is read before the move below, which leaves the parameter null.
    sprite->rect = {0, 0, texture->Width(), texture->Height()};
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->pivot = pivot;
    return sprite;
}

// Names are not checked for duplicates on reading; the first match in the description's order
// wins.
std::shared_ptr<Sprite> SpriteSheet::Find(const std::string& name) const {
    for (auto& sprite : sprites)
        if (sprite->name == name) return sprite;
    return nullptr;
}

std::shared_ptr<Sprite> AssetLoader<Sprite>::Load(const std::string& path) {
    // FindSprite calls Cached again for the sheet, so Cached must allow a loader to re-enter it.
    return Resources::Cached<Sprite>(path, [&] {
        auto sprite = FindSprite(path);
        if (!sprite) Log::Error("Missing sprite " + path);
        return sprite;
    });
}

std::shared_ptr<SpriteSheet> AssetLoader<SpriteSheet>::Load(const std::string& path) { return CachedSheet(path); }

}  // namespace engine
