// The first parkour level played through the game's own operations (start charge, run, launch
// pad, flight, finish, end menu), every system but drawing, with the preferences store on disk
// so that its saves count. Prints:
// - a histogram of the wall time of every frame of one scripted play at 60 frames a second,
//   from the first frame after the load to the end menu (the load itself apart), and each
//   frame of 2 ms or more with the processor time it used and its context switches;
// - frames of steady flight (over several plays, at least 600) and on the ground after a short
//   throw (up to 600): the frame's cost against the bare Box2D step of the same steps, timed inside those
//   frames, the physics steps per frame counted, and the heap allocations per frame: of every
//   thread, and of the main thread alone (the preferences writer saves on its own thread);
// - the heap allocations of each effect the game starts in play (sounds, dust and blood bursts,
//   the Pistol's bullet, the slow motion), started on the ground in steady state (the call that
//   starts one, and the frames in which they play and go);
// - the processor time of the first frame after each of several loads (the frame that starts
//   the whole level).
//   build/release/bench/level
//   build/release/bench/level --first-frames N   (only N loads and their first frames: for perf)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "bench/common/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera_sound/SoundManager.h"
#include "game/combat/Pistol.h"
#include "game/combat/ParticleManager.h"
#include "game/core/GameController.h"
#include "game/core/GameEvents.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/ui/GameCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double frame = 1.0 / 60;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's processor time: a frame whose wall time is far above it waited (for the disk, or
// for the core, which other processes share).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// This thread's context switches so far: voluntary (it blocked: a file, a lock) and
// involuntary (another process took the core).
struct Switches {
    long waited = 0, preempted = 0;
};
Switches ThreadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// A frame of the scripted play: wall and processor time, and how often it lost the core.
struct PlayFrame {
    double wallMs = 0, cpuMs = 0;
    Switches switches;
};

// Frames timed together: the wall time, Box2D's share, steps and allocations.
struct Sample {
    int frames = 0;
    long steps = 0;
    double frameMs = 0, bareMs = 0;
    uint64_t allocations = 0;  // of every thread
    uint64_t mainThreadAllocations = 0;

    void Add(const Sample& o) {
        frames += o.frames;
        steps += o.steps;
        frameMs += o.frameMs;
        bareMs += o.bareMs;
        allocations += o.allocations;
        mainThreadAllocations += o.mainThreadAllocations;
    }
    void PrintAllocations(const char* name) const {
        std::printf("level_%s_allocations_per_frame_all_threads: %.3f\n", name,
                    static_cast<double>(allocations) / frames);
        std::printf("level_%s_allocations_per_frame_main_thread: %.3f\n", name,
                    static_cast<double>(mainThreadAllocations) / frames);
    }
    void Print(const char* name) const {
        std::printf("level_%s_frames: %d\n", name, frames);
        std::printf("level_%s_physics_steps_per_frame: %.3f\n", name, static_cast<double>(steps) / frames);
        std::printf("level_%s_frame_ms: %.4f\n", name, frameMs / frames);
        std::printf("level_%s_bare_step_ms_per_frame: %.4f\n", name, bareMs / frames);
        std::printf("level_%s_frame_to_bare_step_ratio: %.3f\n", name, frameMs / bareMs);
        PrintAllocations(name);
    }
};

class Level {
public:
    explicit Level(engine::Engine& engine, engine::PhysicsWorld& physics) : engine(engine), physics(physics) {}

    // One frame; its wall time in milliseconds, added to the sample when one is given.
    double Frame(Sample* sample = nullptr) {
        auto stats = physics.Stats();
        uint64_t allocations = bench::AllocationCount();
        uint64_t mainThreadAllocations = bench::ThisThreadAllocationCount();
        double cpuStart = ThreadCpuMs();
        Switches switchesStart = ThreadSwitches();
        auto start = Clock::now();
        engine.Frame(frame);
        double ms = Milliseconds(Clock::now() - start);
        lastCpuMs = ThreadCpuMs() - cpuStart;
        Switches switchesEnd = ThreadSwitches();
        lastSwitches = {switchesEnd.waited - switchesStart.waited, switchesEnd.preempted - switchesStart.preempted};
        if (sample) {
            sample->allocations += bench::AllocationCount() - allocations;
            sample->mainThreadAllocations += bench::ThisThreadAllocationCount() - mainThreadAllocations;
            sample->frames++;
            sample->frameMs += ms;
            sample->steps += physics.Stats().steps - stats.steps;
            sample->bareMs += (physics.Stats().simulationSeconds - stats.simulationSeconds) * 1000;
        }
        return ms;
    }
    // Loads the level; the frame that loads it, in milliseconds.
    double Load() {
        GameEvents::UnregisterAllEvents();
        engine.LoadScene("ParkourLevel_0");
        return Frame();
    }
    // Presses the HUD's start button with that charge. False, with a line that says so, when the
    // level came up without its HUD or player (content newer than this binary, a broken template).
    bool PressStart(float charge) const {
        if (!GameCanvas::instance || !PlayerController::instance || !StickmanLaunchPad::instance ||
            !GameController::instance) {
            std::fprintf(stderr, "level_bench_error: ParkourLevel_0 loaded without its GameCanvas, player, launch "
                                 "pad or game controller (a template failed to load: content newer than this binary?)\n");
            return false;
        }
        GameCanvas::instance->GetStartButtonPress(charge);
        return true;
    }
    // The processor time and context switches of the last frame.
    PlayFrame Last(double wallMs) const { return {wallMs, lastCpuMs, lastSwitches}; }
    SARSystem::SARActor& Ragdoll() const { return *PlayerController::instance->stickmanPhysics; }
    bool Launched() const { return StickmanLaunchPad::instance->state == LaunchPadState::launched; }
    bool Won() const { return GameController::instance->gameResult == GameResult::win; }
    bool InFlight() const {
        return Launched() && !Ragdoll().isGrounded && GameController::instance->gameState == GameState::main;
    }
    // A frame of steady flight goes into the sample: not the first frames after the throw (the
    // ragdoll's colliders enter the simulation then), nor the one that reaches the finish (it
    // saves, reports and opens menus).
    double FlightFrame(Sample& flight) {
        Sample one;
        bool before = InFlight();
        framesInFlight = before ? framesInFlight + 1 : 0;
        double ms = Frame(&one);
        if (before && InFlight() && framesInFlight > 10) flight.Add(one);
        return ms;
    }

private:
    engine::Engine& engine;
    engine::PhysicsWorld& physics;
    int framesInFlight = 0;
    double lastCpuMs = 0;
    Switches lastSwitches;
};

void PrintHistogram(const std::vector<PlayFrame>& frames) {
    std::vector<double> times;
    for (const PlayFrame& f : frames) times.push_back(f.wallMs);
    const double edges[] = {0.25, 0.5, 1, 2, 4, 8};
    int below = 0;
    for (double edge : edges) {
        int count = static_cast<int>(std::count_if(times.begin(), times.end(), [&](double t) { return t < edge; }));
        std::printf("level_play_frames_under_%gms: %d\n", edge, count - below);
        below = count;
    }
    std::printf("level_play_frames_8ms_or_more: %d\n", static_cast<int>(times.size()) - below);
    // Each frame of 2 ms or more, by its index in the play, with the processor time it used.
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].wallMs >= 2)
            std::printf("level_play_slow_frame_%zu: wall %.3f ms, cpu %.3f ms, blocked %ld, preempted %ld\n", i,
                        frames[i].wallMs, frames[i].cpuMs, frames[i].switches.waited, frames[i].switches.preempted);
    double cpuMax = 0;
    for (const PlayFrame& f : frames) cpuMax = std::max(cpuMax, f.cpuMs);
    std::printf("level_play_frame_cpu_ms_max: %.4f\n", cpuMax);
    std::sort(times.begin(), times.end());
    std::printf("level_play_frames: %zu\n", times.size());
    std::printf("level_play_frame_ms_median: %.4f\n", times[times.size() / 2]);
    std::printf("level_play_frame_ms_p99: %.4f\n", times[times.size() * 99 / 100]);
    std::printf("level_play_frame_ms_max: %.4f\n", times.back());
}

// The effects the game starts in play, each every 10 frames: after 60 of each (their objects'
// memory warmed up), the allocations of 60 more, per effect, and of the frames they live and go in.
// An impact sound from the bank, the explosion's sound found by name, a dust burst and a blood
// burst (every 10 frames is slower than blood's rate limit), a bullet of the Pistol fired as it
// fires them (made from its template, pushed, destroyed 3 s later) and a short slow motion (over
// within the 10 frames).
void PrintEffectAllocations(Level& level) {
    const auto& sounds = SoundManager::impactSounds();
    ParticleManager* particles = ParticleManager::instance();
    engine::SceneObject* pistolObject = engine::SceneBuilder::Instantiate({"Weapons/Pistol"});
    Pistol* pistol = pistolObject ? pistolObject->GetComponent<Pistol>() : nullptr;
    Slowmotion* slowmotion = Slowmotion::instance();
    if (sounds.empty() || !particles || !pistol || !slowmotion) {
        std::printf("level_effects_missing: 1\n");
        return;
    }
    glm::vec3 at = level.Ragdoll().transform().Position();
    int round = 0;
    const std::string explosion = "explosion";
    struct Effect {
        const char* name;
        std::function<void()> start;
        uint64_t allocations = 0;
    };
    Effect effects[] = {
        {"sound", [&] { SoundManager::PlaySound(SoundPlaySettings{1, 0.1f, sounds[static_cast<size_t>(round) % sounds.size()]}); }},
        {"explosion_sound", [&] { SoundManager::PlaySound(SoundPlaySettings{1, 0.1f, SoundManager::GetResourcesClip(explosion)}); }},
        {"burst", [&] { particles->CreateParticle(ParticleManager::kDustPath, at, engine::RotationZ(90),
                                                  EmissionParticleSettings{0.5f, 5, 25, 15, 45}); }},
        {"blood_burst", [&] { particles->CreateParticle(ParticleManager::kBloodPath, at, engine::RotationZ(30),
                                                        EmissionParticleSettings{0.5f, 5, 25, 15, 45}); }},
        {"bullet", [&] {
             engine::SceneObject* bullet = engine::SceneBuilder::Instantiate(pistol->bulletTemplate, nullptr,
                                                                             at + glm::vec3(0, 1, 0), 0);
             if (!bullet) return;
             if (auto* body = bullet->GetComponent<engine::Rigidbody>()) body->AddForce(glm::vec3(1, 0, 0) * pistol->shootForce);
             engine::Destroy(bullet, 3);
         }},
        {"slowmotion", [&] { slowmotion->CreateSlowmotion(SlowmotionParameters{SlowmotionType::constant, 0.3f, 0.03f, 0.03f, 0.03f}); }},
    };
    constexpr int warmup = 60, measured = 60;
    Sample frames;
    for (round = 0; round < warmup + measured; ++round) {
        bool counted = round >= warmup;
        for (Effect& effect : effects) {
            uint64_t before = bench::AllocationCount();
            effect.start();
            if (counted) effect.allocations += bench::AllocationCount() - before;
        }
        for (int i = 0; i < 10; ++i) level.Frame(counted ? &frames : nullptr);
    }
    for (const Effect& effect : effects)
        std::printf("level_effects_%s_allocations: %.2f\n", effect.name,
                    static_cast<double>(effect.allocations) / measured);
    frames.PrintAllocations("effects_frame");
    engine::Destroy(pistolObject);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first frame after each of several loads: it starts every component of the level.
void PrintFirstFrames(Level& level, int loads) {
    std::vector<double> cpu, wall;
    for (int i = 0; i < loads; ++i) {
        level.Load();
        double ms = level.Frame();
        cpu.push_back(level.Last(ms).cpuMs);
        wall.push_back(ms);
    }
    std::printf("level_first_frame_loads: %d\n", loads);
    std::printf("level_first_frame_cpu_ms_median: %.4f\n", Median(cpu));
    std::printf("level_first_frame_cpu_ms_max: %.4f\n", *std::max_element(cpu.begin(), cpu.end()));
    std::printf("level_first_frame_cpu_2ms_or_more: %d\n",
                static_cast<int>(std::count_if(cpu.begin(), cpu.end(), [](double t) { return t >= 2; })));
    std::printf("level_first_frame_wall_ms_median: %.4f\n", Median(wall));
    std::printf("level_first_frame_wall_ms_max: %.4f\n", *std::max_element(wall.begin(), wall.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int firstFramesOnly = argc == 3 && std::string(argv[1]) == "--first-frames" ? std::atoi(argv[2]) : 0;
    engine::Log::SetEchoToStderr(false);
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    std::filesystem::path prefs = std::filesystem::temp_directory_path() / ("level-bench-" + std::to_string(getpid()));
    engine::Preferences::Open(prefs);
    engine::Random::Seed(1);
    RegisterAllComponents();
    engine::Engine engine;
    engine::PhysicsWorld* physics = AddGameSystems(engine, nullptr, engine::AudioOutput::none).physics;
    SoundManager::instance();  // started with the game, as the game does: its sound players with it
    engine.buildList = engine::SceneBuilder::ReadBuildList();
    engine.SetSceneFactory(engine::SceneBuilder::BuildScene);
    Level level(engine, *physics);
    auto finish = [&](int status = 0) {
        GameEvents::UnregisterAllEvents();
        std::error_code error;
        std::filesystem::remove_all(prefs, error);
        return status;
    };
    if (firstFramesOnly > 0) {
        PrintFirstFrames(level, firstFramesOnly);
        return finish();
    }

    // One scripted play, every frame timed: the loading fade, the start, the run, the pad's
    // slow motion, the flight, the finish and 4 s of the end menu.
    std::vector<PlayFrame> play;
    Sample flight;
    double loadMs = level.Load();
    for (int i = 0; i < 60; ++i) play.push_back(level.Last(level.Frame()));
    if (!level.PressStart(1)) return finish(1);
    for (int i = 0; i < 60 * 30 && !level.Won(); ++i) play.push_back(level.Last(level.FlightFrame(flight)));
    if (!level.Won()) {
        std::printf("level_won: 0\n");
        return finish(1);
    }
    for (int i = 0; i < 240; ++i) play.push_back(level.Last(level.Frame()));
    std::printf("level_won: 1\n");
    std::printf("level_load_ms: %.3f\n", loadMs);
    PrintHistogram(play);

    // More flights, each from a fresh load, until 600 frames were in the air.
    for (int plays = 1; plays < 20 && flight.frames < 600; ++plays) {
        level.Load();
        for (int i = 0; i < 60; ++i) level.Frame();
        if (!level.PressStart(1)) return finish(1);
        for (int i = 0; i < 60 * 30 && !level.Won(); ++i) level.FlightFrame(flight);
    }
    // A throw without charge falls short: the figure lies on the ground, still simulated.
    level.Load();
    for (int i = 0; i < 60; ++i) level.Frame();
    if (!level.PressStart(0)) return finish(1);
    for (int i = 0; i < 60 * 30 && !(level.Launched() && level.Ragdoll().isGrounded); ++i) level.Frame();
    for (int i = 0; i < 300; ++i) level.Frame();
    Sample ground;
    for (int i = 0; i < 600; ++i) level.Frame(level.Ragdoll().isGrounded ? &ground : nullptr);
    flight.Print("flight");
    ground.Print("ground");
    PrintEffectAllocations(level);
    PrintFirstFrames(level, 20);
    return finish();
}
