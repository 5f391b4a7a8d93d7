#pragma once
// Tooling flags of the game executable (not configuration of the game itself).
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::string scene;             // empty: the first scene of the build list
    long frames = -1;              // -1: run until quit
    std::optional<double> dt;      // manual clock: every frame lasts this long
    unsigned seed = 12345;
    std::string prefsDir;          // empty: the user's data folder
    std::string screenshot;        // PNG of the last frame (--frames N)
    int screenshotEvery = 0;       // 0: none; K: every K-th frame into screenshotDir
    std::string screenshotDir;
    std::string inputFile;         // scripted input
    std::string recordFile;        // the run's input and frame times, written as an --input file
    bool poseHash = false;         // print a hash of every body's pose at the end
    int width = 1280;              // of the window, or of the off-screen frames
    int height = 720;
    std::string error;             // set when the arguments could not be read
};

AppOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
