#pragma once
// A headless engine with a 160x90 render target and a camera that shows 10 pixels per world
// unit, centred on the origin; sprites are built from small in-memory images.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <initializer_list>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
// Found by argument lookup when a test prints a colour.
inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine

namespace engine::test {

// A solid image of w x h pixels, or one whose halves (left/right or top/bottom) differ.
inline std::shared_ptr<Texture> SolidTexture(int w, int h, Color color, std::optional<Color> secondHalf = {},
                                             bool splitVertically = false) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool second = secondHalf && (splitVertically ? y >= h / 2 : x >= w / 2);
            Color c = second ? *secondHalf : color;
            auto* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
            for (float v : {c.r, c.g, c.b, c.a}) *p++ = static_cast<Uint8>(v * 255 + 0.5f);
        }
    auto texture = Texture::FromSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

inline bool Near(const Color& a, const Color& b, float tolerance = 3 / 255.0f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class RenderFixture : public ::testing::Test {
protected:
    static constexpr Color kBackground{0, 0, 0, 1};
    static constexpr Color kRed{1, 0, 0, 1};
    static constexpr Color kBlue{0, 0, 1, 1};
    static constexpr Color kWhite{1, 1, 1, 1};

    void SetUp() override {
        render = engine.AddSystem(std::make_unique<RenderSystem>(160, 90));
        cameraObject = engine.CreateObject("Camera");
        cameraObject->transform.SetLocalPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 4.5f;
        camera->backgroundColor = kBackground;
        white = Sprite::FromTexture(SolidTexture(10, 10, kWhite), 10);
    }

    // A 1x1 unit sprite (10x10 pixels on screen) at that position.
    SpriteRenderer* AddSprite(const char* name, glm::vec3 position, Color color, int order = 0,
                              std::shared_ptr<Sprite> sprite = nullptr) {
        SceneObject* object = engine.CreateObject(name);
        object->transform.SetLocalPosition(position);
        auto* renderer = object->AddComponent<SpriteRenderer>();
        renderer->sprite = sprite ? sprite : white;
        renderer->color = color;
        renderer->sortingOrder = order;
        return renderer;
    }

    Color Pixel(int x, int y) const { return render->ReadPixel(x, y); }

    Engine engine;
    RenderSystem* render = nullptr;
    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Sprite> white;
};

}  // namespace engine::test
