// Sprites by resource path: the generated base set, sheets and their named sprites, bad files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "tests/TempFolder.h"

using namespace engine;

namespace {

// These tests load sprites and sheets by resource path through AssetLoader, then check their
// pixels, their geometry and the lines written to the log. The first test reads the generated base
// set. The SheetTest fixture writes small images and JSON descriptions into a temporary folder and
// points Resources there. Resource roots and loaded assets are shared by the whole process, so the
// fixture saves the old roots before switching, and unloads everything after each switch and
// before a description is rewritten under the same path.
Uint8 Alpha(const Sprite& sprite, int x, int y) {
    SDL_Surface* s = sprite.texture->Surface();
    // Coordinates are relative to the sprite's rect inside its texture. Rows lie `pitch` bytes
    // apart and pixels 4 bytes apart, with alpha as the fourth byte, so this holds only for
    // surfaces with RGBA byte order.
    return static_cast<const Uint8*>(s->pixels)[(sprite.rect.y + y) * s->pitch + (sprite.rect.x + x) * 4 + 3];
}

// Matches by prefix, so tests depend neither on the path nor on the reason that follows it.
int CountStartingWith(const LogCapture& log, std::string_view prefix) {
    return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                          [&](const LogLine& line) { return line.text.starts_with(prefix); }));
}

TEST(SpriteAssetTest, GeneratedShapesHaveSolidInsidesClearCornersAndSoftEdges) {
    Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    auto circle = AssetLoader<Sprite>::Load("Sprites/circle_white");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->WorldSize(), glm::vec2(1, 1));
    EXPECT_EQ(circle->pivot, glm::vec2(0.5f));
    EXPECT_EQ(Alpha(*circle, 64, 64), 255);
    EXPECT_EQ(Alpha(*circle, 2, 2), 0);
    // A circle of radius 64 about (64, 64) crosses the diagonal at 64 - 64 * 0.707, about 18.7.
    // The wide bounds below accept different ways of smoothing the edge.
    Uint8 edge = Alpha(*circle, 19, 19);  // on the rim at 45 degrees, about half covered
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 215);

    auto arrow = AssetLoader<Sprite>::Load("Sprites/arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->pivot, glm::vec2(0, 0.5f));
    for (const char* path : {"Sprites/capsule_white", "Sprites/rounded_box_white", "Sprites/square_white",
                             "Sprites/soft_circle", "Sprites/sky_gradient", "Sprites/hill_0", "Sprites/hill_1",
                             "Sprites/cloud_0", "Sprites/cloud_1"})
        EXPECT_NE(AssetLoader<Sprite>::Load(path), nullptr) << path;
}

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before SetRoots below, or TearDown would restore the temporary folder.
        savedContent = Resources::ContentDir();
        savedGenerated = Resources::GeneratedDir();
        std::filesystem::create_directories(folder.Path() / "Icons");
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 255, 255, 255, 255));
        IMG_SavePNG(image, (folder.Path() / "Icons/atlas.png").c_str());
        // Stays without a description, to test an image on its own.
        IMG_SavePNG(image, (folder.Path() / "Icons/plain.png").c_str());
        IMG_SavePNG(image, (folder.Path() / "Icons/broken.png").c_str());
        SDL_FreeSurface(image);
        // The third entry has a number for a name and no rect, so two of the three are usable.
        Write("Icons/atlas.sprite.json",
              R"({"pixelsPerUnit": 32, "sprites": [{"name": "star", "rect": [0, 0, 32, 32]},
                  {"name": "flip", "rect": [32, 0, 32, 32], "pivot": [0, 1]}, {"name": 3}]})");
        Write("Icons/broken.sprite.json", "{not json");
        // The "none" folder is not created, so assets can come only from the content folder.
        Resources::SetRoots(folder.Path(), folder.Path() / "none");
        Resources::UnloadAll();
    }
    void TearDown() override {
        Resources::SetRoots(savedContent, savedGenerated);
        Resources::UnloadAll();
    }
    // The stream is a temporary: it closes at the end of the statement, so the text is on disk
    // before the next load. Writing again replaces the old text.
    void Write(const char* name, const char* text) { std::ofstream(folder.Path() / name) << text; }

    test::TempFolder folder;
    std::filesystem::path savedContent, savedGenerated;
};

TEST_F(SheetTest, SheetGivesEveryNamedSpriteAndSkipsBadEntries) {
    LogCapture log;
    auto sheet = AssetLoader<SpriteSheet>::Load("Icons/atlas");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->sprites.size(), 2u);
    EXPECT_EQ(CountStartingWith(log, "Bad sprite entry in "), 1);
    auto flip = sheet->Find("flip");
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->rect.x, 32);
    EXPECT_EQ(flip->pivot, glm::vec2(0, 1));
    // 32 pixels at 32 pixels per unit make 1 unit.
    EXPECT_EQ(flip->WorldSize(), glm::vec2(1, 1));
    // A sheet's sprite by path, sharing the sheet's texture.
    EXPECT_EQ(AssetLoader<Sprite>::Load("Icons/atlas/flip"), flip);
    EXPECT_EQ(AssetLoader<Sprite>::Load("Icons/atlas/star")->texture, flip->texture);
    EXPECT_EQ(sheet->Find("absent"), nullptr);
}

TEST_F(SheetTest, ImagesWithoutOrWithBadDescriptionsStillLoad) {
    LogCapture log;
    auto plain = AssetLoader<Sprite>::Load("Icons/plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->rect.width, 64);
    // Without a description the whole image is one sprite at 100 pixels per unit: 64 / 100 and 32
    // / 100.
    EXPECT_EQ(plain->WorldSize(), glm::vec2(0.64f, 0.32f));
    auto broken = AssetLoader<SpriteSheet>::Load("Icons/broken");
    ASSERT_NE(broken, nullptr);
    // An unreadable description leaves a sheet without sprites; only a missing image gives null.
    EXPECT_TRUE(broken->sprites.empty());
    EXPECT_EQ(CountStartingWith(log, "Bad sprite description "), 1);
    EXPECT_EQ(AssetLoader<SpriteSheet>::Load("Icons/none"), nullptr);
    EXPECT_EQ(AssetLoader<Sprite>::Load("Icons/atlas/none"), nullptr);
    EXPECT_EQ(log.Count("Missing sprite sheet Icons/none"), 1);
    EXPECT_EQ(log.Count("Missing sprite Icons/atlas/none"), 1);
}

// Descriptions are generated files a person may edit: no number in them may crash the game.
TEST_F(SheetTest, BadNumbersInADescriptionSkipTheirEntryOnly) {
    struct Case {
        const char* entry;  // the entry "bad", beside a good one
    };
    // The image is 64 by 32, so a width of 65 or a rect from 60 to 68 runs over its edge. 1e30
    // does not fit an int, and converting it to one would be undefined behaviour.
    const Case cases[] = {
        {R"("rect": [1e30, 0, 8, 8])"}, {R"("rect": [0, 0, 1e30, 8])"},   {R"("rect": [0, 0, 65, 8])"},
        {R"("rect": [60, 0, 8, 8])"},   {R"("rect": [-1, 0, 8, 8])"},     {R"("rect": [0.5, 0, 8, 8])"},
        {R"("rect": ["0", 0, 8, 8])"},  {R"("rect": [0, 0, 0, 8])"},      {R"("rect": [0, 0, 8])"},
        {R"("rect": {"x": 0})"},        {R"("rect": [0, 0, 8, 8], "pivot": ["a", 1])"},
        {R"("rect": [0, 0, 8, 8], "pivot": [1e30, 0])"},
    };
    // Outside the loop, because copy_file fails when the target already exists.
    std::filesystem::copy_file(folder.Path() / "Icons/atlas.png", folder.Path() / "Icons/case.png");
    for (const Case& c : cases) {
        Resources::UnloadAll();
        Write("Icons/case.sprite.json", (std::string(R"({"sprites": [{"name": "good", "rect": [0, 0, 8, 8]},
                                                                     {"name": "bad", )") + c.entry + "}]}").c_str());
        // A new capture for each case, so the count of 1 below belongs to this entry alone.
        LogCapture log;
        auto sheet = AssetLoader<SpriteSheet>::Load("Icons/case");
        ASSERT_NE(sheet, nullptr) << c.entry;
        EXPECT_NE(sheet->Find("good"), nullptr) << c.entry;
        EXPECT_EQ(sheet->Find("bad"), nullptr) << c.entry;
        EXPECT_EQ(CountStartingWith(log, "Bad sprite entry in "), 1) << c.entry;
    }
}

TEST_F(SheetTest, PixelsPerUnitThatIsNotAPositiveNumberFallsBackTo100) {
    std::filesystem::copy_file(folder.Path() / "Icons/atlas.png", folder.Path() / "Icons/case.png");
    // 1e300 is a valid JSON number but lies far beyond the largest float.
    for (const char* ppu : {R"("many")", "-5", "0", "1e300", "null", "[32]"}) {
        Resources::UnloadAll();
        Write("Icons/case.sprite.json",
              (std::string(R"({"pixelsPerUnit": )") + ppu + R"(, "sprites": [{"name": "s", "rect": [0, 0, 32, 32]}]})")
                  .c_str());
        LogCapture log;
        auto sprite = AssetLoader<Sprite>::Load("Icons/case/s");
        ASSERT_NE(sprite, nullptr) << ppu;
        EXPECT_EQ(sprite->pixelsPerUnit, 100) << ppu;
        EXPECT_EQ(CountStartingWith(log, "Bad pixelsPerUnit in "), 1) << ppu;
    }
}

}  // namespace
