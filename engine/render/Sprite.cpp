#include "engine/render/Sprite.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

std::string LastSegment(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the sheet's description; bad entries are logged and skipped.
void ReadDescription(const std::filesystem::path& file, const std::shared_ptr<Texture>& texture,
                     SpriteSheet& sheet) {
    auto text = Resources::ReadText(file);
    Json json = Json::parse(text.value_or(""), nullptr, false);
    if (!json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) {
        Log::Error("Bad sprite description " + file.string());
        return;
    }
    float ppu = json.value("pixelsPerUnit", 100.0f);
    if (!(ppu > 0)) ppu = 100;
    for (const Json& entry : json["sprites"]) {
        const Json& rect = entry.is_object() ? entry.value("rect", Json()) : Json();
        if (!entry.is_object() || !entry.value("name", Json()).is_string() || !rect.is_array() ||
            rect.size() != 4 || !std::all_of(rect.begin(), rect.end(), [](const Json& v) { return v.is_number(); })) {
            Log::Error("Bad sprite entry in " + file.string());
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = entry["name"].get<std::string>();
        sprite->texture = texture;
        sprite->rect = {rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()};
        sprite->pixelsPerUnit = ppu;
        const Json& pivot = entry.value("pivot", Json());
        if (pivot.is_array() && pivot.size() == 2 && pivot[0].is_number() && pivot[1].is_number())
            sprite->pivot = {pivot[0].get<float>(), pivot[1].get<float>()};
        sheet.sprites.push_back(std::move(sprite));
    }
}

std::shared_ptr<SpriteSheet> ReadSheet(const std::string& path, const std::filesystem::path& image) {
    auto texture = Texture::LoadFile(image.string());
    if (!texture) return nullptr;
    auto sheet = std::make_shared<SpriteSheet>();
    if (auto description = Resources::Find(path, {".sprite.json"})) {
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

std::array<glm::vec2, 4> Sprite::Uvs() const {
    glm::vec2 textureSize(texture->Width(), texture->Height());
    glm::vec2 low = glm::vec2(rect.x, rect.y) / textureSize;
    glm::vec2 high = glm::vec2(rect.x + rect.width, rect.y + rect.height) / textureSize;
    return {low, glm::vec2(high.x, low.y), high, glm::vec2(low.x, high.y)};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit, glm::vec2 pivot) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, texture->Width(), texture->Height()};
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->pivot = pivot;
    return sprite;
}

std::shared_ptr<Sprite> SpriteSheet::Find(const std::string& name) const {
    for (auto& sprite : sprites)
        if (sprite->name == name) return sprite;
    return nullptr;
}

std::shared_ptr<Sprite> AssetLoader<Sprite>::Load(const std::string& path) {
    return Resources::Cached<Sprite>(path, [&] {
        auto sprite = FindSprite(path);
        if (!sprite) Log::Error("Missing sprite " + path);
        return sprite;
    });
}

std::shared_ptr<SpriteSheet> AssetLoader<SpriteSheet>::Load(const std::string& path) { return CachedSheet(path); }

}  // namespace engine
