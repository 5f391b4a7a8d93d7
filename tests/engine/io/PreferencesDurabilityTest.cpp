// A writer process saves generation after generation and is killed with SIGKILL at arbitrary
// moments; after every kill the file must hold one whole generation, never a torn mix.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/PreferencesStore.h"
#include "tests/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int intKeyCount = 50;
constexpr int killCount = 200;

std::string IntKey(int index) { return "level_" + std::to_string(index); }
float FloatFor(int generation) { return 0.1f * static_cast<float>(generation) + 1.0f / 3.0f; }
// The length changes with the generation, so a torn file could not pass for a whole one.
std::string StringFor(int generation) {
    return std::string(static_cast<size_t>(generation % 40), '"') + "ü-" + std::to_string(generation);
}

void WriteGeneration(PreferencesStore& store, int generation) {
    for (int index = 0; index < intKeyCount; ++index) store.SetInt(IntKey(index), generation);
    store.SetFloat("float", FloatFor(generation));
    store.SetString("string", StringFor(generation));
}

// Runs in the forked child until it is killed; resumes from the generation on disk and reports
// through `reportFd` once it has loaded (0) and then every generation whose save has completed.
[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    try {
        PreferencesStore store(file);
        auto report = [reportFd](int32_t value) {
            if (::write(reportFd, &value, sizeof value) != sizeof value) ::_exit(4);
        };
        report(0);
        for (int32_t generation = store.GetInt(IntKey(0)) + 1;; ++generation) {
            WriteGeneration(store, generation);
            if (!store.Save()) ::_exit(2);
            report(generation);
        }
    } catch (...) {
    }
    ::_exit(3);
}

// Reads one report; false at the end of the pipe.
bool ReadReport(int fd, int32_t& value) { return ::read(fd, &value, sizeof value) == sizeof value; }

// The generation the store holds in every key, 0 for a store with none of the keys.
::testing::AssertionResult HoldsOneGeneration(const PreferencesStore& store, int& generation) {
    generation = store.GetInt(IntKey(0), 0);
    if (generation == 0) {
        for (int index = 0; index < intKeyCount; ++index) {
            if (store.HasKey(IntKey(index))) {
                return ::testing::AssertionFailure() << IntKey(index) << " without level_0";
            }
        }
        if (store.HasKey("float") || store.HasKey("string")) return ::testing::AssertionFailure() << "partial store";
        return ::testing::AssertionSuccess();
    }
    for (int index = 0; index < intKeyCount; ++index) {
        const int value = store.GetInt(IntKey(index), -1);
        if (value != generation) {
            return ::testing::AssertionFailure() << IntKey(index) << " = " << value << ", level_0 = " << generation;
        }
    }
    if (store.GetFloat("float", -1.0f) != FloatFor(generation)) return ::testing::AssertionFailure() << "float";
    if (store.GetString("string", "?") != StringFor(generation)) return ::testing::AssertionFailure() << "string";
    return ::testing::AssertionSuccess();
}

// The kills are timed by the writer's own progress (a random number of completed saves, then a
// random delay), so a slow disk or a loaded machine changes nothing but the run time.
TEST(PreferencesDurability, KilledWriterLeavesOneWholeGeneration) {
    test::TempFolder folder;
    const fs::path file = folder.Path() / "prefs.json";
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> savesBeforeKill(0, 2);
    std::uniform_int_distribution<int> delayMicroseconds(0, 2000);
    Log::SetEchoToStderr(false);
    LogCapture log;

    int lastGeneration = 0;
    for (int kill = 0; kill < killCount; ++kill) {
        const int saves = savesBeforeKill(random);
        const int delay = delayMicroseconds(random);
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(reports[0]);
            RunWriter(file, reports[1]);
        }
        ::close(reports[1]);
        int32_t value = -1;
        const bool started = ReadReport(reports[0], value) && value == 0;
        int32_t completed = lastGeneration;
        for (int i = 0; started && i < saves && ReadReport(reports[0], value); ++i) completed = value;
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        while (ReadReport(reports[0], value)) completed = value;  // saves done before the kill
        ::close(reports[0]);
        ASSERT_TRUE(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended on its own: " << status;

        const PreferencesStore store(file);
        int generation = 0;
        ASSERT_TRUE(HoldsOneGeneration(store, generation)) << "after kill " << kill;
        // Every reported save is on disk; at most the one in progress has landed besides.
        ASSERT_GE(generation, completed) << "after kill " << kill;
        ASSERT_LE(generation, completed + 1) << "after kill " << kill;
        ASSERT_GE(generation, lastGeneration) << "after kill " << kill;
        if (generation == 0) {
            ASSERT_FALSE(fs::exists(file)) << "after kill " << kill;
        }
        lastGeneration = generation;
    }
    Log::SetEchoToStderr(true);

    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::info) << line.text;
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
    // Kills after one or two reported saves each move the store on.
    EXPECT_GE(lastGeneration, killCount / 2);
}

}  // namespace
}  // namespace engine
