// The game executable: starts the engine, registers the components, loads the first scene
// and runs the frame loop (in a window, or headless for tests and scripted runs).
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/io/BrowserStorage.h"
#endif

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
#include "game/ragdoll/StickmanMotionCapture.h"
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

// Everything one run of the game holds; the frames are stepped by a loop here or, in the browser,
// by its frame callback, so none of it may live on the stack of Run.
struct Game {
    explicit Game(const AppOptions& options) : options(options) {}

    const AppOptions options;
    Window window;  // outlives the engine and its renderer
    bool windowed = false;
    std::optional<engine::Engine> engine;  // made after the store and the window its systems use
    engine::RenderSystem* render = nullptr;
    long frame = 0;
    std::chrono::steady_clock::time_point last;
    engine::PhysicsWorld* physics = nullptr;
    std::map<long, double> frameTimes;  // a recorded run's, which replace the clock's
    long frames = -1;                    // a recording replays to its last recorded frame unless told otherwise
    engine::InputRecorder recorder;

    bool Start();
    void Frame();
    bool Done() const { return engine->QuitRequested() || (frames >= 0 && frame >= frames); }
    void Finish();
};

bool Game::Start() {
    engine::Resources::SetRoots(GAME_CONTENT_DIR_DEFAULT, GAME_GENERATED_DIR_DEFAULT);
    if (const char* content = std::getenv("GAME_CONTENT_DIR"))
        engine::Resources::SetRoots(content, engine::Resources::GeneratedDir());
    engine::Random::Seed(options.seed);
    std::filesystem::path dataFolder =
        options.prefsDir.empty() ? engine::Preferences::DefaultFolder() : std::filesystem::path(options.prefsDir);
    engine::Preferences::Open(dataFolder);
    NAnalytics::dataFolder = dataFolder;  // the analytics queue file sits by the preferences
    StickmanMotionCapture::captureFolder = dataFolder;  // and a motion capture made with keypad 7/8
    RegisterAllComponents();

    // Headless, or without a display, the frames are drawn off screen all the same.
    windowed = !options.headless && window.Open(options.width, options.height, "Ragdoll");
    engine.emplace();
    GameSystems systems = AddGameSystems(
        *engine,
        windowed ? std::make_unique<engine::RenderSystem>(window.Handle())
                 : std::make_unique<engine::RenderSystem>(options.width, options.height),
        options.headless ? engine::AudioOutput::none : engine::AudioOutput::device);
    if (!options.inputFile.empty()) {
        engine::InputScript script = engine::InputScript::Load(options.inputFile);
        frameTimes = script.FrameTimes();
        systems.input->SetScript(std::move(script));
    }
    frames = options.frames < 0 && !frameTimes.empty() ? frameTimes.rbegin()->first : options.frames;
    if (!options.recordFile.empty()) systems.input->SetRecorder(&recorder);
    render = systems.render;
    physics = systems.physics;
    auto* overlay = engine->AddSystem(std::make_unique<engine::DebugOverlay>());  // over everything drawn before it
    overlay->AddDrawer([this](engine::DebugDraw& draw) { DrawPhysicsOutlines(*physics, draw); });
    overlay->AddTextSource(ServicesDebugLines);
    engine->buildList = engine::SceneBuilder::ReadBuildList();
    engine->SetSceneFactory(engine::SceneBuilder::BuildScene);
    if (!LoadFirstScene(*engine, options.scene)) return false;
    // The sound service (and its music) starts with the game, whichever scene opens first.
    SoundManager::instance();
    last = std::chrono::steady_clock::now();  // the first frame does not count the loading
    return true;
}

void Game::Frame() {
    ++frame;
    double dt = 1.0 / 60;
    if (options.dt) {
        dt = *options.dt;
    } else {
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    if (auto recorded = frameTimes.find(frame); recorded != frameTimes.end()) dt = recorded->second;
    if (!options.recordFile.empty()) recorder.FrameTime(frame, dt);
    render->SetDrawing(windowed || WantsScreenshot(options, frame));
    engine->Frame(dt);
    SaveScreenshots(options, *render, frame);
    render->Present();
}

void Game::Finish() {
    if (options.poseHash) {
        engine::PoseHash hash;
        physics->AddPoses(hash);
        engine::AddScenePoses(*engine, hash);
        std::printf("pose hash %016llx\n", static_cast<unsigned long long>(hash.Value()));
    }
    engine->Quit();
    if (!options.recordFile.empty()) recorder.Save(options.recordFile);
    engine::Preferences::Save();
    engine::Preferences::Flush();
    NAnalytics::InstallSdk(nullptr);  // cancels a batch in flight; its events stay queued
}

#ifdef __EMSCRIPTEN__
// Builds the first level once and drops it, while the page still loads: its sprite sheets,
// textures, animations and templates, which every level shares, are then cached, and opening
// a level from the menu does not stall a frame reading and decoding them.
void WarmLevelResources(const engine::Engine& engine) {
    if (engine.buildList.size() < 2) return;
    engine::SceneBuilder::BuildScene(engine.buildList[1], 1);
}

// The browser calls one frame at a time and paces them; the page lives as long as the game.
void BrowserFrame(void* data) {
    auto* game = static_cast<Game*>(data);
    game->Frame();
    if (game->frame == 1) engine::Log::Info("The game runs in the browser");  // the browser test waits for it
    if (!game->Done()) return;
    game->Finish();
    emscripten_cancel_main_loop();
}

// Never returns: the browser's frame callback takes over (so the game is not on this stack).
int Run(const AppOptions& options) {
    auto* game = new Game(options);
    if (!game->Start()) return 1;
    WarmLevelResources(*game->engine);
    engine::BrowserStorage::SaveWhenPageHidden();
    emscripten_set_main_loop_arg(BrowserFrame, game, 0, true);
    return 0;
}
#else
int Run(const AppOptions& options) {
    Game game(options);
    if (!game.Start()) return 1;
    while (!game.Done()) {
        game.Frame();
        if (game.windowed) game.window.Pace(game.render->Vsync());
    }
    game.Finish();
    return 0;
}
#endif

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
