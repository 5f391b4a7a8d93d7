// Writer processes save generation after generation and are killed with SIGKILL at arbitrary
// moments; after every kill the file must hold one whole generation, never a torn mix, and
// never an older one than a save that had reported itself done. Two writers at once stand for two running copies of the game.
// GAME_KILL_COUNT sets the number of kills for a longer run by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/PreferencesStore.h"
#include "tests/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int intKeyCount = 50;
int KillCount() {
    const char* count = std::getenv("GAME_KILL_COUNT");
    return count ? std::max(1, std::atoi(count)) : 200;
}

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

// Runs in the forked child until it is killed; reports every generation it knows to be on disk
// through `reportFd`, so the parent can time its kills by saves, not by the machine's speed.
[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    try {
        PreferencesStore store(file);
        for (int generation = store.GetInt(IntKey(0)) + 1;; ++generation) {
            WriteGeneration(store, generation);
            // A second copy finds the store locked and plays on in memory until it is killed.
            if (!store.Save() || !store.Flush()) ::pause();
            const int32_t saved = generation;
            if (::write(reportFd, &saved, sizeof saved) != sizeof saved) ::_exit(4);
        }
    } catch (...) {
    }
    ::_exit(3);
}

// Reads one reported generation; false at the end of the pipe.
bool ReadReport(int fd, int& generation) {
    int32_t saved = 0;
    if (::read(fd, &saved, sizeof saved) != sizeof saved) return false;
    generation = saved;
    return true;
}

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

class PreferencesDurability : public ::testing::TestWithParam<int> {};

TEST_P(PreferencesDurability, KilledWritersLeaveOneWholeGeneration) {
    const int writerCount = GetParam();
    const int killCount = KillCount();
    test::TempFolder folder;
    const fs::path file = folder.Path() / "prefs.json";
    std::mt19937 random(20240611u + static_cast<unsigned>(writerCount));
    std::uniform_int_distribution<int> savesBeforeKill(1, 3);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    Log::SetEchoToStderr(false);
    LogCapture log;

    int lastGeneration = 0;
    int killsAfterProgress = 0, torn = 0, lost = 0;
    for (int kill = 0; kill < killCount; ++kill) {
        const int saves = savesBeforeKill(random);
        const int delay = delayMicroseconds(random);
        std::vector<pid_t> writers;
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        for (int writer = 0; writer < writerCount; ++writer) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(reports[0]);
                RunWriter(file, reports[1]);
            }
            writers.push_back(child);
        }
        ::close(reports[1]);
        // Kill after a number of completed saves and a delay that may fall in the middle of the next.
        int newestSaved = 0, reported = 0, generation = 0;
        while (reported < saves && ReadReport(reports[0], generation)) {
            newestSaved = std::max(newestSaved, generation);
            ++reported;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        for (pid_t child : writers) ::kill(child, SIGKILL);
        for (pid_t child : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own: " << status;
        }
        while (ReadReport(reports[0], generation)) newestSaved = std::max(newestSaved, generation);
        ::close(reports[0]);
        ASSERT_EQ(reported, saves) << "the writers stopped saving";

        const PreferencesStore store(file);
        if (!HoldsOneGeneration(store, generation)) {
            ++torn;
            continue;
        }
        // A save that reported itself done is on disk; the file is never older than it.
        if (generation < newestSaved || generation < lastGeneration) {
            ++lost;
            continue;
        }
        killsAfterProgress += generation > lastGeneration;
        lastGeneration = generation;
    }
    Log::SetEchoToStderr(true);
    std::printf("kills %d, torn %d, lost %d, last generation %d (%d writers)\n", killCount, torn, lost,
                lastGeneration, writerCount);

    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::info) << line.text;
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
    // Every round waits for at least one completed save, so every kill finds the store further on.
    EXPECT_EQ(killsAfterProgress, killCount) << "last generation " << lastGeneration;
}

INSTANTIATE_TEST_SUITE_P(Writers, PreferencesDurability, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("OneWriter") : std::string("TwoWriters");
                         });

}  // namespace
}  // namespace engine
