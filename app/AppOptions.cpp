/*
 * Turns the command line into one AppOptions value in a single pass from left to right. Flags that
 * take a value pull it from the next argument through a shared helper, which also moves the loop
 * on. Failures are not thrown but left as text in the error field, which main checks before it
 * starts anything. Checks that involve two flags wait until the whole line has been read.
 */
#include "app/AppOptions.h"

#include "engine/core/ParseNumber.h"

namespace {

// Splits at the first 'x': "1280x720" gives 1280 and 720. The npos test has to come first, since
// without an 'x' the second substr would start at npos + 1, which wraps to 0. Both sides must lie
// in 1 to 8192. On failure width may already have been overwritten, so callers must not use the
// outputs then.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    return x != std::string::npos && engine::ParseNumber(text.substr(0, x), width) &&
           engine::ParseNumber(text.substr(x + 1), height) && width > 0 && height > 0 && width <= 8192 &&
           height <= 8192;
}

}  // namespace

AppOptions ParseOptions(const std::vector<std::string>& args) {
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument as the value, whatever it looks like, and advances i so that the
        // loop does not read it as a flag. At the end of the list it sets the error and returns
        // null, so callers have to test the pointer.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                options.error = flag + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--scene") {
            if (auto* v = value()) options.scene = *v;
        } else if (flag == "--frames") {
            if (auto* v = value(); v && (!engine::ParseNumber(*v, options.frames) || options.frames < 0))
                options.error = "--frames takes a whole number";
        } else if (flag == "--dt") {
            double seconds = 0;
            // The range is written as a negated "inside" test so that a NaN, for which every
            // comparison is false, is refused too.
            if (auto* v = value(); v && (!engine::ParseNumber(*v, seconds) || !(seconds > 0 && seconds <= 1)))
                options.error = "--dt takes seconds between 0 and 1";
            else
                options.dt = seconds;
        } else if (flag == "--seed") {
            if (auto* v = value(); v && !engine::ParseNumber(*v, options.seed)) options.error = "--seed takes a number";
        } else if (flag == "--prefs-dir") {
            if (auto* v = value()) options.prefsDir = *v;
        } else if (flag == "--screenshot") {
            if (auto* v = value()) options.screenshot = *v;
        } else if (flag == "--screenshot-every") {
            // Takes two values, so "--screenshot-every 10 shots" moves i by two. If the count is
            // missing, the second value() fails the same way and the error stays; if the count is
            // bad, the folder is not read.
            if (auto* v = value(); v && (!engine::ParseNumber(*v, options.screenshotEvery) || options.screenshotEvery < 1))
                options.error = "--screenshot-every takes a whole number of frames and a folder";
            else if (auto* dir = value())
                options.screenshotDir = *dir;
        } else if (flag == "--input") {
            if (auto* v = value()) options.inputFile = *v;
        } else if (flag == "--record") {
            if (auto* v = value()) options.recordFile = *v;
        } else if (flag == "--pose-hash") {
            options.poseHash = true;
        } else if (flag == "--size") {
            if (auto* v = value(); v && !ParseSize(*v, options.width, options.height))
                options.error = "--size takes WIDTHxHEIGHT in pixels";
        } else {
            options.error = "unknown flag " + flag;
        }
        // Stopping here keeps the first error from being replaced by a later one.
        if (!options.error.empty()) break;
    }
    // Done after the loop so that --frames may come before or after --screenshot. The default of
    // -1 fails here as well, because an open-ended run has no known last frame.
    if (options.error.empty() && !options.screenshot.empty() && options.frames < 1)
        options.error = "--screenshot saves the last frame: give --frames N";
    return options;
}

// Written by hand apart from the parser, so a flag added there needs its entry here too.
std::string UsageText() {
    return "usage: game [--headless] [--scene NAME] [--frames N] [--dt SECONDS] [--seed N] [--prefs-dir DIR]\n"
           "            [--screenshot FILE.png] [--screenshot-every K DIR] [--input FILE]\n"
           "            [--record FILE] [--pose-hash] [--size WIDTHxHEIGHT]\n";
}
