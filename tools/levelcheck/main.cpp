// levelcheck: plays every level of the build list headless, searches for an input that wins it,
// prints a table and writes each winning input as a script that the game executable replays.
// It fails (exit 1) when a level could not be won, or when a level wins itself: with no input
// at all, or with the weakest possible throw. Levels are played in parallel worker processes
// (the game keeps its state in process-wide singletons, so threads could not share them).
//
//   levelcheck [-j N] [--out DIR] [--game PATH] [--no-verify] [--checks-only] [--widest] [LEVEL...]
//   (--widest: the table also shows the widest winning range of any one pattern of the search;
//   the odds column, 1 in how many inputs a player would win with, then takes it for one-throw levels)
//   levelcheck --sweep 'OBJECT.PATH=VALUES' [--sweep ...] [-j N] [--widest] ... LEVEL
//   (one row per value: the level checked on a scratch copy of the content with that scene value;
//   several --sweep flags change their values together)
//   levelcheck --replay FILE
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"
#include "tools/levelcheck/Attempt.h"
#include "tools/levelcheck/Search.h"
#include "tools/levelcheck/Sweep.h"

namespace fs = std::filesystem;
using namespace levelcheck;

namespace {

struct Options {
    int jobs = 4;
    fs::path out = "build/levelcheck";
    fs::path game;
    bool verify = true;
    bool search = true;  // false: only the checks that a level does not win itself
    bool widest = false;  // also the widest winning range of any pattern (one-throw levels)
    std::string replay;  // a written input to play in-process, with the log
    std::vector<std::string> levels;
    std::vector<Sweep> sweeps;
    std::string error;
};

Options Parse(int argc, char** argv) {
    Options o;
    o.game = fs::path(argv[0]).parent_path() / "game";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "-j") {
            const char* v = value();
            o.jobs = v ? std::max(1, std::atoi(v)) : 0;
            if (!v) o.error = "-j needs a number";
        } else if (a == "--out") {
            if (const char* v = value()) o.out = v;
            else o.error = "--out needs a folder";
        } else if (a == "--game") {
            if (const char* v = value()) o.game = v;
            else o.error = "--game needs the game executable";
        } else if (a == "--replay") {
            if (const char* v = value()) o.replay = v;
            else o.error = "--replay needs an input file";
        } else if (a == "--sweep") {
            Sweep sweep;
            const char* v = value();
            if (!v) o.error = "--sweep needs OBJECT.PATH=VALUES";
            else if (ParseSweep(v, sweep, o.error)) o.sweeps.push_back(sweep);
        } else if (a == "--widest") {
            o.widest = true;
        } else if (a == "--checks-only") {
            o.search = false;
        } else if (a == "--no-verify") {
            o.verify = false;
        } else if (!a.empty() && a[0] == '-') {
            o.error = "unknown flag " + a;
        } else {
            o.levels.push_back(a);
        }
    }
    return o;
}

bool IsLevel(const std::string& scene) {
    return scene.rfind("ParkourLevel_", 0) == 0 || scene.rfind("KillerLevel_", 0) == 0;
}

// A row of the table as the worker sends it: tab-separated fields.
std::string Row(const LevelReport& r) {
    std::ostringstream s;
    s << r.scene << '\t' << (r.won ? "yes" : "no") << '\t' << r.attempts << '\t' << r.simulatedSeconds << '\t'
      << r.wallSeconds << '\t' << r.winningShare << '\t' << r.summary << '\t' << r.file << '\t' << r.fault << '\t'
      << r.widestShare << '\t' << r.widest << '\t' << r.odds << '\n';
    return s.str();
}

LevelReport ReadRow(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream s(line.substr(0, line.find('\n')));
    for (std::string field; std::getline(s, field, '\t');) f.push_back(field);
    f.resize(12);
    LevelReport r;
    r.scene = f[0];
    r.won = f[1] == "yes";
    r.attempts = std::atoi(f[2].c_str());
    r.simulatedSeconds = std::atof(f[3].c_str());
    r.wallSeconds = std::atof(f[4].c_str());
    r.winningShare = std::atof(f[5].c_str());
    r.summary = f[6];
    r.file = f[7];
    r.fault = f[8];
    r.widestShare = std::atof(f[9].c_str());
    r.widest = f[10];
    r.odds = std::atof(f[11].c_str());
    return r;
}

// "1 in 16": of how many inputs one wins.
std::string Odds(double odds) {
    if (odds <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, odds < 10 ? "1 in %.1f" : "1 in %.0f", odds);
    return text;
}

// One level to check: from the content folder (empty: the game's own), its input written to `out`.
struct Job {
    std::string scene;
    fs::path content;
    fs::path out;
};

// Runs one level in a child process; its report comes back through the pipe.
struct Worker {
    pid_t pid = -1;
    int pipe = -1;
    std::string scene;
};

Worker Spawn(const Job& job, const Options& o) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Log::SetEchoToStderr(false);
        if (!job.content.empty()) {
            // The game process that replays the written input reads the same copy.
            setenv("GAME_CONTENT_DIR", job.content.c_str(), 1);
            engine::Resources::SetRoots(job.content, engine::Resources::GeneratedDir());
        }
        std::error_code unmade;
        fs::create_directories(job.out, unmade);
        LevelReport r = CheckLevel(job.scene, job.out, o.verify ? o.game : fs::path(), o.search, o.widest);
        std::string row = Row(r);
        ssize_t ignored = write(fds[1], row.data(), row.size());
        (void)ignored;
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    return {pid, fds[0], job.scene};
}

LevelReport Collect(Worker& w) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(w.pipe, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(w.pipe);
    int status = 0;
    waitpid(w.pid, &status, 0);
    if (text.empty()) {
        LevelReport r;
        r.scene = w.scene;
        r.fault = "the worker crashed";
        return r;
    }
    return ReadRow(text);
}

// Plays a written input in-process from the profile of its header: whether it wins, and the log.
int ReplayFile(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Profile profile;
    long frames = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# scene ", 0) == 0) profile.scene = line.substr(8);
        if (line.rfind("# frames ", 0) == 0) frames = std::atol(line.c_str() + 9);
    }
    profile.currentLevel = ProfileLevel(profile.scene);
    if (size_t at = text.find("\"currentWeaponID\": "); at != std::string::npos)
        profile.weapon = std::atoi(text.c_str() + at + 19);
    if (profile.scene.empty() || frames <= 0) {
        std::fprintf(stderr, "%s names no scene or frames\n", file.c_str());
        return 2;
    }
    // Twice: the search plays many sessions in one process, each must start as a fresh game does.
    Outcome first = Replay(profile, text, frames);
    Outcome again = Replay(profile, text, frames);
    for (const Outcome* o : {&first, &again})
        std::printf("%s: %s after %ld frames (won at frame %ld), %d enemies killed\n", profile.scene.c_str(),
                    o->won ? "won" : "not won", o->frames, o->wonAt, o->killed);
    bool same = first.wonAt == again.wonAt && first.killed == again.killed;
    if (!same) std::printf("the second session in this process did not play as the first\n");
    return first.won && same ? 0 : 1;
}

// Checks the jobs in at most `jobs` workers at a time; the reports in the jobs' order.
std::vector<LevelReport> CheckAll(const std::vector<Job>& jobs, const Options& o) {
    std::vector<LevelReport> reports(jobs.size());
    std::vector<std::pair<Worker, size_t>> running;
    size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < o.jobs) {
            running.push_back({Spawn(jobs[next], o), next});
            ++next;
        }
        auto [w, index] = running.front();
        running.erase(running.begin());
        reports[index] = Collect(w);
    }
    return reports;
}

void PrintHeading(const char* first, const Options& o) {
    std::printf("%-16s %-4s %8s %9s %7s %7s %10s  %s\n", first, "won", "attempts", "sim s", "wall s", "range", "odds",
                o.widest ? "widest (pattern)       winning input" : "winning input");
}

// A row of the table; true when it shows a fault.
bool PrintRow(const std::string& first, const LevelReport& r, const Options& o) {
    std::printf("%-16s %-4s %8d %9.1f %7.2f %6.0f%% %10s  ", first.c_str(), r.won ? "yes" : "no", r.attempts,
                r.simulatedSeconds, r.wallSeconds, 100 * r.winningShare, Odds(r.odds).c_str());
    if (o.widest) std::printf("%5.0f%% %-15s ", 100 * r.widestShare, ("(" + r.widest + ")").c_str());
    std::printf("%s %s\n", r.summary.c_str(), r.file.c_str());
    if (r.fault.empty()) return false;
    std::printf("%-16s FAULT: %s\n", "", r.fault.c_str());
    return true;
}

void PrintTotal(const char* rows, const std::vector<LevelReport>& reports, int failures, double wall, const Options& o) {
    double simulated = 0;
    for (const LevelReport& r : reports) simulated += r.simulatedSeconds;
    std::printf("%zu %s, %d faults, %.0f s simulated in %.1f s wall (%.0fx real time, %d jobs)\n", reports.size(),
                rows, failures, simulated, wall, wall > 0 ? simulated / wall : 0.0, o.jobs);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One level checked once for each value of the sweeps, each on its own scratch copy of the
// content (the repository's files are never changed); inputs go to OUT/sweep/N. Exit 0 unless
// the sweep cannot be made: an unwinnable value is a result here, not a fault.
int RunSweep(const Options& o) {
    size_t count = o.sweeps.front().values.size();
    for (const Sweep& sweep : o.sweeps)
        if (sweep.values.size() != count) {
            std::fprintf(stderr, "every --sweep needs as many values (%s has %zu, not %zu)\n", sweep.text.c_str(),
                         sweep.values.size(), count);
            return 2;
        }
    if (o.levels.size() != 1) {
        std::fprintf(stderr, "--sweep checks one level\n");
        return 2;
    }
    const std::string& scene = o.levels.front();
    fs::path content = engine::Resources::ContentDir();
    std::ifstream in(content / "scenes" / (scene + ".json"));
    nlohmann::json original = nlohmann::json::parse(in, nullptr, false);
    if (original.is_discarded()) {
        std::fprintf(stderr, "no scene %s in %s\n", scene.c_str(), content.c_str());
        return 2;
    }
    fs::path scratch = fs::temp_directory_path() / ("levelcheck-sweep-" + std::to_string(getpid()));
    std::vector<Job> jobs;
    std::vector<std::string> added, labels;
    std::string error;
    for (size_t i = 0; i < count && error.empty(); ++i) {
        nlohmann::json swept = original;
        std::vector<std::string> adds;
        if (!SweptScene(swept, o.sweeps, i, adds, error)) break;
        if (i == 0) added = adds;
        fs::path copy = scratch / std::to_string(i);
        if (!WriteContentCopy(content, copy, scene, swept, error)) break;
        jobs.push_back({scene, copy, o.out / "sweep" / std::to_string(i)});
        std::string label;
        for (const Sweep& sweep : o.sweeps) label += (label.empty() ? "" : " ") + ValueText(sweep.values[i]);
        labels.push_back(label);
    }
    std::error_code ignored;
    if (!error.empty()) {
        fs::remove_all(scratch, ignored);
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<LevelReport> reports = CheckAll(jobs, o);
    double wall = SecondsSince(start);
    fs::remove_all(scratch, ignored);

    std::string swept;
    for (const Sweep& sweep : o.sweeps) swept += (swept.empty() ? "" : ", ") + sweep.text;
    std::printf("%s, sweeping %s", scene.c_str(), swept.c_str());
    for (const std::string& a : added) std::printf(" (%s is a new key)", a.c_str());
    std::printf("\n");
    PrintHeading("value", o);
    int failures = 0;
    for (size_t i = 0; i < reports.size(); ++i) failures += PrintRow(labels[i], reports[i], o);
    PrintTotal("values", reports, failures, wall, o);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    if (!o.error.empty()) {
        std::fprintf(stderr, "%s\nusage: levelcheck [-j N] [--out DIR] [--game PATH] [--no-verify] [--checks-only] [--widest] [LEVEL...]\n"
                     "       levelcheck --sweep 'OBJECT.PATH=v1,v2,...|from:to:step' [--sweep ...] [flags] LEVEL\n"
                     "       levelcheck --replay FILE\n",
                     o.error.c_str());
        return 2;
    }
    engine::Resources::SetRoots(GAME_CONTENT_DIR_DEFAULT, GAME_GENERATED_DIR_DEFAULT);
    if (const char* content = std::getenv("GAME_CONTENT_DIR"))
        engine::Resources::SetRoots(content, engine::Resources::GeneratedDir());
    if (!o.replay.empty()) return ReplayFile(o.replay);
    if (!o.sweeps.empty()) return RunSweep(o);
    if (o.levels.empty())
        for (const std::string& scene : engine::SceneBuilder::ReadBuildList())
            if (IsLevel(scene)) o.levels.push_back(scene);
    std::error_code ignored;
    fs::create_directories(o.out, ignored);

    auto start = std::chrono::steady_clock::now();
    std::vector<Job> jobs;
    for (const std::string& scene : o.levels) jobs.push_back({scene, {}, o.out});
    std::vector<LevelReport> reports = CheckAll(jobs, o);
    double wall = SecondsSince(start);

    PrintHeading("level", o);
    int failures = 0;
    for (const LevelReport& r : reports) failures += PrintRow(r.scene, r, o);
    PrintTotal("levels", reports, failures, wall, o);
    return failures == 0 ? 0 : 1;
}
