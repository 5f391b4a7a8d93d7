// soundgen RECIPES OUT_DIR: writes OUT_DIR/<name>.wav for every recipe in RECIPES.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Wav.h"

namespace fs = std::filesystem;

namespace {

// Clip names may contain slashes, so the parent folders are made first. A failure there does not
// throw; the file then cannot be opened, and the stream's state reports it.
bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen RECIPES.json OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed JSON comes back as a discarded value, so it shares the
    // error path below with a file that could not be opened. An empty file ends there too.
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || root.is_discarded()) {
        std::fprintf(stderr, "[error] soundgen: cannot read recipes from %s\n", argv[1]);
        return 1;
    }
    soundgen::RecipeBook book = soundgen::ParseRecipes(root);
    for (const std::string& warning : book.warnings) std::fprintf(stderr, "[warning] soundgen: %s\n", warning.c_str());

    // Clips are written in name order and the first failure ends the run, leaving the files
    // already written in place. Recipes with warnings are still rendered, using their defaults.
    for (const auto& [name, recipe] : book.clips) {
        fs::path path = fs::path(argv[2]) / (name + ".wav");
        if (!WriteFile(path, soundgen::EncodeWav(soundgen::RenderClip(name, recipe), soundgen::kSampleRate))) {
            std::fprintf(stderr, "[error] soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("soundgen: wrote %zu clips to %s\n", book.clips.size(), argv[2]);
    return 0;
}
