#pragma once
// The search for a winning input of one level, and its report.
#include <filesystem>
#include <string>

namespace levelcheck {

struct LevelReport {
    std::string scene;
    bool won = false;
    int attempts = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double winningShare = 0;  // of the start button's holds with the winning pattern, the share that wins
    double widestShare = 0;   // the same for the pattern that wins the most holds (asked for, one throw)
    std::string widest;       // that pattern in words
    // 1 in how many inputs wins: 1 / the product over the winning input's throws of each throw's
    // share of holds that still win with every other throw kept, times its timing share (one
    // throw asked for the widest: the easier of that and the widest pattern's). 0: not won.
    double odds = 0;
    std::string summary;      // the winning input in words
    std::string file;         // the winning input script
    std::string fault;        // empty when the level is sound
};

// The profile's currentLevel of a level scene: "Parkour_3" for ParkourLevel_3.
std::string ProfileLevel(const std::string& scene);

// Plays the level: checks that no input and the weakest throw do not win, searches a winning
// input (unless told not to search), writes it to `outDir`/SCENE.input and, given the game
// executable, replays it there. With `widest`, a level won in one throw also has every pattern
// of the search tried over all charges, for the widest winning range a player could use.
LevelReport CheckLevel(const std::string& scene, const std::filesystem::path& outDir, const std::filesystem::path& game,
                       bool search = true, bool widest = false);

}  // namespace levelcheck
