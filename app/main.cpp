// The game executable: starts the engine, registers the components, loads the first scene
// and runs the frame loop (in a window, or headless for tests and scripted runs).
#include <chrono>
#include <cstdio>
#include <map>

#include "app/AppOptions.h"
#include "app/GameSystems.h"
#include "app/Registration.h"
#include "app/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/RenderSystem.h"
#include "game/camera_sound/SoundManager.h"
#include "game/services/ServicesDebugPage.h"
#include "game/services/analytics/NAnalytics.h"

namespace {

bool LoadFirstScene(engine::Engine& engine, const std::string& requested) {
    std::string name = requested.empty() && !engine.buildList.empty() ? engine.buildList.front() : requested;
    if (name.empty()) {
        engine::Log::Error("The build list names no scene");
        return false;
    }
    auto it = std::find(engine.buildList.begin(), engine.buildList.end(), name);
    int index = it == engine.buildList.end() ? -1 : static_cast<int>(it - engine.buildList.begin());
    auto scene = engine::SceneBuilder::BuildScene(name, index);
    if (!scene) return false;
    engine.InstallScene(std::move(scene));
    return true;
}

bool WantsScreenshot(const AppOptions& options, long frame) {
    return (!options.screenshot.empty() && frame == options.frames) ||
           (options.screenshotEvery > 0 && frame % options.screenshotEvery == 0);
}

void SaveScreenshots(const AppOptions& options, engine::RenderSystem& render, long frame) {
    if (!options.screenshot.empty() && frame == options.frames) render.SaveScreenshot(options.screenshot);
    if (options.screenshotEvery > 0 && frame % options.screenshotEvery == 0) {
        std::error_code ignored;
        std::filesystem::create_directories(options.screenshotDir, ignored);
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
        render.SaveScreenshot((std::filesystem::path(options.screenshotDir) / name).string());
    }
}

// Physics shapes and joints in the F3 overlay.
void DrawPhysicsOutlines(engine::PhysicsWorld& physics, engine::DebugDraw& draw) {
    using Kind = engine::PhysicsWorld::ShapeKind;
    physics.ForEachOutline([&](const std::vector<glm::vec2>& points, Kind kind) {
        engine::Color color = kind == Kind::joint     ? engine::Color{1, 0.3f, 0.3f, 1}
                              : kind == Kind::trigger ? engine::Color{0.3f, 1, 0.4f, 1}
                              : kind == Kind::body    ? engine::Color{1, 0.9f, 0.2f, 1}
                                                      : engine::Color{0.4f, 0.8f, 1, 1};
        if (kind == Kind::joint) draw.Line(points[0], points[1], color);
        else draw.Polygon(points, color);
    });
}

int Run(const AppOptions& options) {
    engine::Resources::SetRoots(GAME_CONTENT_DIR_DEFAULT, GAME_GENERATED_DIR_DEFAULT);
    if (const char* content = std::getenv("GAME_CONTENT_DIR"))
        engine::Resources::SetRoots(content, engine::Resources::GeneratedDir());
    engine::Random::Seed(options.seed);
    std::filesystem::path dataFolder =
        options.prefsDir.empty() ? engine::Preferences::DefaultFolder() : std::filesystem::path(options.prefsDir);
    engine::Preferences::Open(dataFolder);
    NAnalytics::dataFolder = dataFolder;  // the analytics queue file sits by the preferences
    RegisterAllComponents();

    // Headless, or without a display, the frames are drawn off screen all the same.
    Window window;  // outlives the engine and its renderer
    bool windowed = !options.headless && window.Open(options.width, options.height, "Ragdoll");
    engine::Engine engine;
    GameSystems systems = AddGameSystems(
        engine,
        windowed ? std::make_unique<engine::RenderSystem>(window.Handle())
                 : std::make_unique<engine::RenderSystem>(options.width, options.height),
        options.headless ? engine::AudioOutput::none : engine::AudioOutput::device);
    std::map<long, double> frameTimes;  // a recorded run's, which replace the clock's
    if (!options.inputFile.empty()) {
        engine::InputScript script = engine::InputScript::Load(options.inputFile);
        frameTimes = script.FrameTimes();
        systems.input->SetScript(std::move(script));
    }
    engine::InputRecorder recorder;
    if (!options.recordFile.empty()) systems.input->SetRecorder(&recorder);
    engine::RenderSystem* render = systems.render;
    engine::PhysicsWorld* physics = systems.physics;
    auto* overlay = engine.AddSystem(std::make_unique<engine::DebugOverlay>());  // over everything drawn before it
    overlay->AddDrawer([physics](engine::DebugDraw& draw) { DrawPhysicsOutlines(*physics, draw); });
    overlay->AddTextSource(ServicesDebugLines);
    engine.buildList = engine::SceneBuilder::ReadBuildList();
    engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    if (!LoadFirstScene(engine, options.scene)) return 1;
    // The sound service (and its music) starts with the game, whichever scene opens first.
    SoundManager::instance();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // A recording replays to its last recorded frame unless told otherwise.
    long frames = options.frames < 0 && !frameTimes.empty() ? frameTimes.rbegin()->first : options.frames;
    for (long frame = 1; frames < 0 || frame <= frames; ++frame) {
        double dt = 1.0 / 60;
        if (options.dt) {
            dt = *options.dt;
        } else {
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        if (auto recorded = frameTimes.find(frame); recorded != frameTimes.end()) dt = recorded->second;
        if (!options.recordFile.empty()) recorder.FrameTime(frame, dt);
        render->SetDrawing(windowed || WantsScreenshot(options, frame));
        engine.Frame(dt);
        SaveScreenshots(options, *render, frame);
        render->Present();
        if (windowed) window.Pace(render->Vsync());
        if (engine.QuitRequested()) break;
    }
    if (options.poseHash) std::printf("pose hash %016llx\n", static_cast<unsigned long long>(physics->PoseHash()));
    engine.Quit();
    if (!options.recordFile.empty()) recorder.Save(options.recordFile);
    engine::Preferences::Save();
    engine::Preferences::Flush();
    NAnalytics::InstallSdk(nullptr);  // cancels a batch in flight; its events stay queued
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n%s", options.error.c_str(), UsageText().c_str());
        return 2;
    }
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_Init(SDL_INIT_EVENTS);  // window close, Ctrl-C and the app going to the background
    int result = Run(options);
    SDL_Quit();
    return result;
}
