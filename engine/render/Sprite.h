#pragma once
// A sprite: a region of a texture with a pivot and a scale (pixels per world unit), and
// sprite sheets, whose named sprites all come from one image.
//
// Files: "PATH.png", and beside it an optional "PATH.sprite.json":
//   {"pixelsPerUnit": 100, "sprites": [{"name": "star", "rect": [x, y, w, h], "pivot": [0.5, 0.5]}]}
// rect in pixels from the image's top-left corner; pivot normalised in the rect from its
// bottom-left corner. Without the file the image is one sprite with its pivot at the centre.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"
#include "engine/render/Texture.h"

namespace engine {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    PixelRect rect;
    glm::vec2 pivot{0.5f};
    float pixelsPerUnit = 100;

    // A sprite of a whole texture (downloaded images, generated ones).
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                                               glm::vec2 pivot = glm::vec2(0.5f));
    glm::vec2 WorldSize() const { return glm::vec2(rect.width, rect.height) / pixelsPerUnit; }
    // Texture coordinates of the rect's corners: top-left, top-right, bottom-right, bottom-left.
    std::array<glm::vec2, 4> Uvs() const;
};

struct SpriteSheet {
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::shared_ptr<Sprite> Find(const std::string& name) const;
};

// "Sprites/capsule_white" is the sprite of that image (the first of its sheet), and
// "StuntsIcons/stunts_atlas/star" the sprite "star" of a sheet. A missing one logs its path once.
template <>
struct AssetLoader<Sprite> {
    static std::shared_ptr<Sprite> Load(const std::string& path);
};

// Every sprite of the sheet at that path; a missing sheet logs its path once.
template <>
struct AssetLoader<SpriteSheet> {
    static std::shared_ptr<SpriteSheet> Load(const std::string& path);
};

}  // namespace engine
