// The game's tooling flags: every bad value is refused with its message, never taken.
#include "app/AppOptions.h"

#include <gtest/gtest.h>

namespace {

// An empty error is how ParseOptions reports success, so it is checked ahead of the parsed values.
TEST(AppOptions, GoodFlagsAreRead) {
    const AppOptions options = ParseOptions({"--headless", "--frames", "120", "--dt", "0.0166667", "--seed", "7",
                                             "--size", "640x360", "--scene", "ParkourLevel_0"});
    EXPECT_EQ(options.error, "");
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 120);
    // Ends the test when dt is unset, since the next line dereferences it.
    ASSERT_TRUE(options.dt);
    EXPECT_DOUBLE_EQ(*options.dt, 0.0166667);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.scene, "ParkourLevel_0");
}

TEST(AppOptions, BadValuesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The less obvious inputs: 1e-400 is too small for a double, 0.1x is a valid number with a
    // stray letter after it, and the long --frames value exceeds 64 bits. 0x10 means width 0 and
    // height 10, not a hexadecimal number. A --dt with nothing after it gets a different message
    // from a --dt with a bad value.
    const Case cases[] = {
        {{"--dt", "nan"}, "--dt takes seconds between 0 and 1"},
        {{"--dt", "-nan"}, "--dt takes seconds between 0 and 1"},
        {{"--dt", "inf"}, "--dt takes seconds between 0 and 1"},
        {{"--dt", "0"}, "--dt takes seconds between 0 and 1"},
        {{"--dt", "-0.1"}, "--dt takes seconds between 0 and 1"},
        {{"--dt", "1e-400"}, "--dt takes seconds between 0 and 1"},
        {{"--dt", "0.1x"}, "--dt takes seconds between 0 and 1"},
        {{"--dt"}, "--dt needs a value"},
        {{"--frames", "-2"}, "--frames takes a whole number"},
        {{"--frames", "99999999999999999999999"}, "--frames takes a whole number"},
        {{"--seed", "-1"}, "--seed takes a number"},
        {{"--screenshot-every", "0", "dir"}, "--screenshot-every takes a whole number of frames and a folder"},
        {{"--size", "0x10"}, "--size takes WIDTHxHEIGHT in pixels"},
        {{"--size", "99999x10"}, "--size takes WIDTHxHEIGHT in pixels"},
        {{"--screenshot", "a.png"}, "--screenshot saves the last frame: give --frames N"},
        {{"--fast"}, "unknown flag --fast"},
    };
    for (const Case& c : cases) {
        const AppOptions options = ParseOptions(c.args);
        // EXPECT lets the remaining cases run after a mismatch, and the printed arguments tell
        // which one failed; a lone flag has no second argument to print.
        EXPECT_EQ(options.error, c.error) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }
}

}  // namespace
