// The sprite tool refuses bad recipes with a line each, leaks nothing and writes nowhere else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the tool can't be started or is ended by a signal, so neither can
// pass for the refusal code 1.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

ToolRun RunTool(const fs::path& outputDir, const fs::path& recipe) {
    // The pipe carries standard output only; 2>&1 adds the error lines to it. The quotes keep a
    // path with spaces in one argument.
    const std::string command = std::string(SPRITEGEN) + " '" + outputDir.string() + "' '" + recipe.string() + "' 2>&1";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    // Waits for the tool to end and returns its wait status, which must be unpacked before it can
    // be compared as an exit code.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Spritegen, BadRecipesAreRefusedEachWithItsLine) {
    struct Case {
        const char* recipe;
        const char* error;
    };
    const char* shapes = R"("shapes": [{"shape": "circle", "center": [0.5, 0.5], "radius": 0.4}])";
    const Case cases[] = {
        {R"({"output": "../escaped", "size": [8, 8], SHAPES})", "'output' must be a path inside the generated folder"},
        {R"({"output": "a/../../escaped", "size": [8, 8], SHAPES})", "'output' must be a path inside"},
        {R"({"output": "/tmp/escaped-absolute", "size": [8, 8], SHAPES})", "'output' must be a path inside"},
        {R"({"output": 5, "size": [8, 8], SHAPES})", "bad or missing 'output'"},
        {R"({"output": "ok/ppu", "size": [8, 8], "pixelsPerUnit": "many", SHAPES})", "bad or missing 'pixelsPerUnit'"},
        {R"({"output": "ok/ppu0", "size": [8, 8], "pixelsPerUnit": 0, SHAPES})", "bad 'pixelsPerUnit'"},
        {R"({"output": "ok/size", "size": [1e30, 8], SHAPES})", "bad size"},
        {R"({"output": "ok/sprites", "size": [8, 8], "sprites": [5]})", "a sprite must be an object"},
        {R"({"output": "ok/shape", "size": [8, 8], "shapes": [7]})", "ok/shape: "},
        {R"(12)", "a recipe must be an object"},
    };
    for (const Case& c : cases) {
        engine::test::TempFolder folder;
        std::string recipe = c.recipe;
        // Puts the valid shapes in place of the six letters of SHAPES, so such a row is wrong in
        // one field only. Rows without the word run as written.
        if (auto at = recipe.find("SHAPES"); at != std::string::npos) recipe.replace(at, 6, shapes);
        // The row becomes the only element of the list, so the bare 12 is tested as a recipe and
        // not as the whole file.
        engine::test::WriteBytes(folder.Path() / "recipe.json", "{\"images\": [" + recipe + "]}");
        // The output folder sits one level down, so both "../escaped" and "a/../../escaped" would
        // land beside it, where the check below looks.
        fs::create_directories(folder.Path() / "out");
        const ToolRun run = RunTool(folder.Path() / "out", folder.Path() / "recipe.json");
        EXPECT_EQ(run.exitCode, 1) << c.recipe << "\n" << run.output;  // a leak report would change it
        EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(folder.Path() / "escaped.png")) << c.recipe;
        EXPECT_FALSE(fs::exists("/tmp/escaped-absolute.png")) << c.recipe;
        EXPECT_TRUE(fs::is_empty(folder.Path() / "out")) << c.recipe;
    }
}

}  // namespace
