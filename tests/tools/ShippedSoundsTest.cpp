/*
 * Holds the shipped recipe file to what the game needs, then renders its clips and compares them
 * with the WAV files written at build time. The tests share one parsed book through Book(), so the
 * recipes are read once per run. The two name tables drive the checks: a clip added to the recipes
 * must be listed too, and a looping clip must be in both tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Wav.h"

namespace {

using soundgen::kSampleRate;

// Every clip the game asks for by name under "Sounds/".
const char* const kClips[] = {
    "background_music", "click", "purchase", "woosh_noise", "explosion",
    "impacts/impact_1", "impacts/impact_2", "impacts/impact_3", "impacts/impact_4", "impacts/impact_5",
    "impacts/impact_6", "screams/scream_1", "screams/scream_2", "screams/scream_3", "screams/scream_4",
    "slowmotion_in", "slowmotion_out", "saw_loop", "coin_roll_tick", "coin_win", "case_roll_click",
    "box_crack", "drum_roll", "jump", "spring", "zipline", "grab"};
// Names here skip the check for silent ends and get the check of their join instead.
const char* const kLoops[] = {"background_music", "saw_loop", "zipline"};

// A file that can't be opened gives an empty string, not an error, so the caller's comparison or
// parse has to notice it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const soundgen::RecipeBook& Book() {
    // The last argument turns exceptions off: malformed JSON arrives in ParseRecipes as a
    // discarded value instead of throwing here.
    static const soundgen::RecipeBook book =
        soundgen::ParseRecipes(nlohmann::json::parse(ReadFile(GAME_CONTENT_DIR "/sounds/recipes.json"), nullptr, false));
    return book;
}

// The search compares each C string with a std::string, so it matches by content and not by
// pointer.
bool IsLoop(const std::string& name) { return std::find(std::begin(kLoops), std::end(kLoops), name) != std::end(kLoops); }

TEST(ShippedSounds, EveryClipTheGameNamesHasAnIntactRecipe) {
    for (const std::string& warning : Book().warnings) ADD_FAILURE() << warning;
    for (const char* name : kClips) EXPECT_TRUE(Book().clips.count(name)) << name;
    // With every listed name found above, equal counts mean the book has no clip the list lacks.
    EXPECT_EQ(Book().clips.size(), std::size(kClips));
    for (const char* name : kLoops) {
        const soundgen::Recipe& recipe = Book().clips.at(name);
        EXPECT_TRUE(recipe.loop || recipe.song) << name << " must loop";
    }
}

TEST(ShippedSounds, ClipsHaveTheirLengthsPeakAtMinusOneDbAndStartAndEndInSilence) {
    // 32767 * 10^(-1/20) = 29203.6, rounded to 29204.
    const int16_t peak = 29204;  // -1 dBFS
    for (const auto& [name, recipe] : Book().clips) {
        std::vector<int16_t> pcm = soundgen::RenderClip(name, recipe);
        ASSERT_EQ(pcm.size(), static_cast<size_t>(std::lround(recipe.Seconds() * kSampleRate))) << name;
        auto [low, high] = std::minmax_element(pcm.begin(), pcm.end());
        // The minus works on an int, so even a sample of -32768 can be negated without overflow.
        EXPECT_EQ(std::max<int>(-*low, *high), peak) << name;
        if (!IsLoop(name)) {
            EXPECT_EQ(pcm.front(), 0) << name;
            EXPECT_EQ(pcm.back(), 0) << name;
        }
    }
    EXPECT_NEAR(Book().clips.at("background_music").Seconds(), 30, 2);
    EXPECT_NEAR(Book().clips.at("drum_roll").Seconds(), 2, 0.3);
    for (const char* tick : {"click", "coin_roll_tick", "case_roll_click"})
        EXPECT_LT(Book().clips.at(tick).Seconds(), 0.1) << tick << " repeats fast and must stay short";
}

TEST(ShippedSounds, LoopsJoinWithoutAStep) {
    for (const char* name : kLoops) {
        std::vector<int16_t> pcm = soundgen::RenderClip(name, Book().clips.at(name));
        const size_t around = kSampleRate / 100;  // 10 ms each side of the join
        int largest = 0;
        for (size_t i = 1; i < around; ++i) {
            largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
            largest = std::max(largest, std::abs(pcm[pcm.size() - i] - pcm[pcm.size() - i - 1]));
        }
        // The jump from last sample to first may be no larger than the steps the wave makes near
        // the join anyway.
        EXPECT_LE(std::abs(pcm.front() - pcm.back()), largest) << name;
    }
}

TEST(ShippedSounds, GeneratedFilesAreTheRenderedClips) {
    for (const auto& [name, recipe] : Book().clips) {
        // A missing file reads as empty, so it fails below and is reported with 0 bytes.
        std::string file = ReadFile(GAME_GENERATED_DIR "/Sounds/" + name + ".wav");
        // Byte for byte: the build's run and this one agree, so every build writes the same files.
        EXPECT_TRUE(file == soundgen::EncodeWav(soundgen::RenderClip(name, recipe), kSampleRate))
            << name << ".wav (" << file.size() << " bytes) differs from a fresh render";
    }
}

}  // namespace
