/*
 * Checks how sound recipes are read, from single note names through patterns and songs to whole
 * JSON books. Text patterns become notes with a start step, a length, a frequency and a velocity,
 * and songs repeat those patterns over their bars. Bad input is expected to leave a warning and
 * usable defaults instead of failing, so the last test also renders the clips that were kept.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

namespace {

using soundgen::NoteFrequency;
using soundgen::ParsePattern;
using soundgen::ParseRecipes;

TEST(Recipes, PatternPlacesNotesChordsHitsHoldsAndRests) {
    std::vector<std::string> warnings;
    // Line breaks separate steps just as spaces do, so the final rest is step 7 and the total is
    // 8. A "-" lengthens the note before it, a "+" puts two notes on one step, and a rest adds no
    // note.
    soundgen::Pattern pattern = ParsePattern("C4 - . E4+G4 x o -\n.", warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(pattern.steps, 8);
    struct Expected {
        int step, steps;
        double freq, velocity;
    };
    // Hits carry frequency 0 and differ by velocity: "x" is 1 and "o" is 0.5. Both the C4 and the
    // "o" last two steps because of the hold after them.
    const Expected expected[] = {
        {0, 2, 261.63, 1}, {3, 1, 329.63, 1}, {3, 1, 392.0, 1}, {4, 1, 0, 1}, {5, 2, 0, 0.5}};
    // Must stop the test on a mismatch, as the loop indexes both lists by the same count.
    ASSERT_EQ(pattern.notes.size(), std::size(expected));
    for (size_t i = 0; i < pattern.notes.size(); ++i) {
        EXPECT_EQ(pattern.notes[i].step, expected[i].step) << "note " << i;
        EXPECT_EQ(pattern.notes[i].steps, expected[i].steps) << "note " << i;
        EXPECT_NEAR(pattern.notes[i].freq, expected[i].freq, 0.01) << "note " << i;
        EXPECT_EQ(pattern.notes[i].velocity, expected[i].velocity) << "note " << i;
    }
}

TEST(Recipes, NoteNamesAreEqualTemperedAndAnythingElseIsNoNote) {
    // A frequency of 0 means no note. The letter must be a capital from A to G and the octave a
    // single digit, so "c4", "C" and "C10" are all refused.
    const std::pair<const char*, double> cases[] = {
        {"A4", 440}, {"A5", 880}, {"C4", 261.626}, {"C#4", 277.183}, {"Bb2", 116.541}, {"E0", 20.602},
        {"H4", 0},   {"c4", 0},   {"C", 0},        {"C#", 0},        {"C10", 0},       {"", 0}};
    for (const auto& [name, freq] : cases) EXPECT_NEAR(NoteFrequency(name), freq, 0.001) << name;
}

TEST(Recipes, SongPatternsRepeatToFillTheSong) {
    // 2 bars of 2 beats with 2 steps each make 8 steps. The strings of a pattern list are joined
    // end to end, which puts B4 at step 4.
    auto book = ParseRecipes(nlohmann::json::parse(R"({"tune": {"song": {"bars": 2, "beatsPerBar": 2,
        "stepsPerBeat": 2, "tracks": [{"pattern": ["A4 . . .", "B4 - . ."], "instrument": [{}]},
                                      {"pattern": "x . .", "instrument": [{}]}]}}})"));
    ASSERT_TRUE(book.warnings.empty()) << book.warnings.front();
    const soundgen::Song& song = *book.clips.at("tune").song;
    ASSERT_EQ(song.tracks.size(), 2u);
    // Eight steps: the two-bar pattern fits once, the three-step one starts three times.
    ASSERT_EQ(song.tracks[0].notes.size(), 2u);
    EXPECT_EQ(song.tracks[0].notes[1].step, 4);
    EXPECT_EQ(song.tracks[0].notes[1].steps, 2);
    ASSERT_EQ(song.tracks[1].notes.size(), 3u);
    // The three-step pattern starts at 0, 3 and 6; its last pass is cut off by the end of the song
    // at step 8.
    EXPECT_EQ(song.tracks[1].notes[2].step, 6);
}

TEST(Recipes, BadValuesWarnAndFallBackToDefaults) {
    struct Case {
        const char* json;
        const char* warning;
    };
    const Case cases[] = {
        {R"({"c": {"duration": "long", "layers": [{}]}})", "\"c\": \"duration\" must be a number"},
        {R"({"c": {"duration": -2, "layers": [{}]}})", "\"duration\" must be a number"},
        {R"({"c": {"layers": [{"wave": "kazoo"}]}})", "\"c\".layers[0]: unknown wave \"kazoo\""},
        {R"({"c": {"layers": [{"freq": [200, -5]}]}})", "\"freq\" must be a number"},
        {R"({"c": {"layers": [{"lowpas": 300}]}})", "unknown field \"lowpas\""},
        {R"({"c": {"layers": [{"env": 3}]}})", "\"c\".layers[0].env: expected an object"},
        {R"({"c": {"layers": [{"formants": {"freq": 700}}]}})", "\"formants\" must be a list"},
        {R"({"c": {"layers": 5}})", "\"layers\" must be a list"},
        {R"({"c": {}})", "the clip is silent"},
        {R"({"c": {"song": {"tracks": [{"pattern": "C4 Q9", "instrument": [{}]}]}}})", "unknown note \"Q9\""},
        {R"({"c": {"song": {"tracks": [{"pattern": "", "instrument": [{}]}]}}})", "at least one step"},
        {R"({"c": {"song": {"bars": 0, "tracks": []}}})", "\"bars\" must be a number in [1, 256]"},
        {R"({"c": {"duration": 2, "song": {"tracks": []}}})", "\"duration\" is ignored"},
        {R"({"../up": {"layers": [{}]}})", "unusable name \"../up\""},
        {R"({"Loud": {"layers": [{}]}})", "unusable name \"Loud\""},
        {R"([1, 2])", "expected an object of clips by name"},
    };
    // The first case has a text duration, so the clip falls back to 1 second.
    EXPECT_EQ(ParseRecipes(nlohmann::json::parse(cases[0].json)).clips.at("c").duration, 1);
    for (const Case& c : cases) {
        auto book = ParseRecipes(nlohmann::json::parse(c.json));
        std::string all;
        for (const std::string& w : book.warnings) all += w + "\n";
        // Only a part of the text has to match, and other warnings may stand beside it.
        EXPECT_NE(all.find(c.warning), std::string::npos) << c.json << "\nwarned:\n" << all;
        // Whatever survives still renders: defaults, not garbage.
        for (const auto& [name, recipe] : book.clips) {
            for (const soundgen::Layer& layer : recipe.layers) {
                // Holds for every case because none gives a valid wave or frequency of its own; a
                // new case that does would fail here.
                EXPECT_EQ(layer.wave, soundgen::Wave::sine) << c.json;
                EXPECT_EQ(layer.freq.points, std::vector<double>{440}) << c.json;
            }
            // The length must be the clip's seconds times the sample rate, rounded to the nearest
            // sample.
            EXPECT_EQ(soundgen::RenderClip(name, recipe).size(),
                      static_cast<size_t>(std::lround(recipe.Seconds() * soundgen::kSampleRate)));
        }
    }
}

}  // namespace
