#include "tools/levelcheck/Search.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/levelcheck/Attempt.h"

extern char** environ;

namespace levelcheck {
namespace {

namespace fs = std::filesystem;

constexpr long usualThrowFrames = 12 * 60;  // a throw is over 12 s after the release at the latest
// A zipline's ride is slow: its levels are won up to about 17.5 s after the release. Only levels
// with one get the longer window, so no other level's search changes.
constexpr long ziplineThrowFrames = 20 * 60;
constexpr long idleFrames = 20 * 60;         // the run without input
constexpr int maxThrows = 4;                 // killer levels: throws with resets in place between them
constexpr int weapons = 3;                   // killer levels: fists, then the first weapons of the shop
// The hotkeys of a player past the guided first level: the free stunt and the one bought there.
const std::vector<std::string> playerStunts = {"star", "frontflip"};

struct Searcher {
    Profile profile;
    Buttons buttons;
    bool killer = false;
    long throwFrames = usualThrowFrames;
    int attempts = 0;
    double simulated = 0;
    // The grab frames of each plain charge after the current prefix: a let-go is timed from them.
    std::map<int, std::vector<long>> plainGrabs;
    std::map<int, long> plainLaunch;  // and the frames from their release to the launch

    Outcome Run(const std::vector<Throw>& throws, const std::vector<long>& grabbedAt = {}) {
        Outcome o = Play(profile, buttons, throws, throws.empty() ? idleFrames : throwFrames, grabbedAt);
        ++attempts;
        simulated += static_cast<double>(o.frames) * frameSeconds;
        return o;
    }
};

constexpr int stuntAfterLaunch = 30;  // a stunt tap this many frames into the flight

// Variations of a throw of that charge: the pad throwing by itself first, then force jumps,
// rotations in flight, a let-go after a grab and the stunts the hotkeys hold (tapped in flight
// when the launch is known: `launchAfterRelease` frames after the release).
std::vector<Throw> Patterns(int hold, const Buttons& buttons, long launchAfterRelease) {
    std::vector<Throw> out;
    Throw plain;
    plain.hold = hold;
    out.push_back(plain);
    for (int after : {20, 45}) {
        Throw t = plain;
        t.forceJumpAfter = after;
        out.push_back(t);
    }
    // A turn only acts on the thrown figure: once the launch is known, turns start from it.
    int turnsFrom = launchAfterRelease > 0 ? static_cast<int>(launchAfterRelease) : 60;
    for (int dir : {-1, 1})
        for (auto [after, length] : {std::pair{0, 20}, std::pair{0, 60}, std::pair{30, 120}}) {
            Throw t = plain;
            t.rotate = dir;
            t.rotateAfter = turnsFrom + after;
            t.rotateFor = length;
            out.push_back(t);
        }
    for (int let : {5, 15, 30, 60}) {
        Throw t = plain;
        t.ungrabAfterGrab = let;
        out.push_back(t);
    }
    for (size_t slot = 0; slot < buttons.stuntFilled.size() && launchAfterRelease > 0; ++slot) {
        if (!buttons.stuntFilled[slot]) continue;
        Throw t = plain;
        t.stuntSlot = static_cast<int>(slot);
        t.stuntAfter = static_cast<int>(launchAfterRelease) + stuntAfterLaunch;
        out.push_back(t);
    }
    return out;
}

// Nearby variations of a promising throw.
std::vector<Throw> Refinements(const Throw& best) {
    std::vector<Throw> out;
    for (int d : {-2, -1, 1, 2}) {
        Throw t = best;
        t.hold = std::clamp(best.hold + d, 1, 62);
        out.push_back(t);
    }
    for (int d : {-10, 10, 25}) {
        Throw t = best;
        if (t.rotate != 0) t.rotateAfter = std::max(0, t.rotateAfter + d), out.push_back(t);
        t = best;
        if (t.forceJumpAfter >= 0) t.forceJumpAfter = std::max(0, t.forceJumpAfter + d), out.push_back(t);
        t = best;
        if (t.ungrabAfterGrab >= 0) t.ungrabAfterGrab = std::max(0, t.ungrabAfterGrab + d), out.push_back(t);
    }
    return out;
}

std::string Describe(const Throw& t) {
    std::ostringstream s;
    s << "hold " << t.hold;
    if (t.forceJumpAfter >= 0) s << " jump+" << t.forceJumpAfter;
    if (t.rotate) s << (t.rotate < 0 ? " left+" : " right+") << t.rotateAfter << "/" << t.rotateFor;
    if (t.ungrabAfterGrab >= 0) s << " letgo+" << t.ungrabAfterGrab;
    if (t.stuntSlot >= 0) s << " stunt" << t.stuntSlot << "+" << t.stuntAfter;
    return s.str();
}

// Better for the search: more enemies killed, then nearer the finish.
bool Better(const Outcome& a, const Outcome& b) {
    if (a.won != b.won) return a.won;
    if (a.killed != b.killed) return a.killed > b.killed;
    return a.closest < b.closest;
}

struct Found {
    bool won = false;
    std::vector<Throw> throws;
    Outcome outcome;
};

// The best next throw after `prefix`: a grid of charges and patterns, then refinement around
// the best ones (only the charges when `chargesOnly`). Stops at the first win.
Found SearchThrow(Searcher& s, const std::vector<Throw>& prefix, const Outcome& before, bool chargesOnly = false) {
    Found best;
    best.outcome = before;
    std::vector<long> grabs;
    auto consider = [&](const Throw& t) {
        std::vector<Throw> throws = prefix;
        throws.push_back(t);
        Outcome o = s.Run(throws, grabs);
        if (!best.throws.size() || Better(o, best.outcome)) best = {o.won, throws, o};
        return o;
    };
    // The plain charges first; the grab frames they saw time the let-go variations.
    std::vector<std::pair<int, std::vector<long>>> grabbed;
    s.plainGrabs.clear();
    s.plainLaunch.clear();
    for (int hold : s.buttons.chargeHolds) {
        Throw t;
        t.hold = hold;
        grabs.clear();
        Outcome o = consider(t);
        s.plainGrabs[hold] = o.grabbedAt;
        s.plainLaunch[hold] = o.launchedAfterRelease.empty() ? 0 : o.launchedAfterRelease.back();
        if (o.won) return best;
        grabbed.push_back({hold, o.grabbedAt});
    }
    if (chargesOnly) return best;
    for (auto& [hold, grabFrames] : grabbed) {
        grabs = grabFrames;
        std::vector<Throw> patterns = Patterns(hold, s.buttons, s.plainLaunch[hold]);
        for (size_t i = 1; i < patterns.size(); ++i) {
            if (patterns[i].ungrabAfterGrab >= 0 && (grabs.size() <= prefix.size() || grabs[prefix.size()] == 0)) continue;
            if (consider(patterns[i]).won) return best;
        }
    }
    for (int round = 0; round < 3 && !best.won && !best.throws.empty(); ++round) {
        Throw centre = best.throws.back();
        grabs = best.outcome.grabbedAt;
        for (const Throw& t : Refinements(centre))
            if (consider(t).won) return best;
        if (best.throws.back().hold == centre.hold && Describe(best.throws.back()) == Describe(centre)) break;
    }
    return best;
}

// A parkour level whose way is opened by a first throw (a machine button stays pressed through
// the reset in place): each charge as that first throw, then each charge after the reset.
Found SearchOpeningThrow(Searcher& s, const Found& oneThrow) {
    Found best = oneThrow;
    for (int hold : s.buttons.chargeHolds) {
        Throw first;
        first.hold = hold;
        Found next = SearchThrow(s, {first}, Outcome{}, true);
        if (next.won) return next;
        if (Better(next.outcome, best.outcome)) best = next;
    }
    return best;
}

// Throws one after another (killer levels keep their dead between resets in place; a parkour
// level gets a second throw only when one throw cannot win it).
Found Search(Searcher& s) {
    Found found;
    Outcome none;
    for (int n = 0; n < (s.killer ? maxThrows : 1); ++n) {
        Found next = SearchThrow(s, found.throws, found.throws.empty() ? none : found.outcome);
        bool progress = next.won || next.outcome.killed > found.outcome.killed;
        if (progress || found.throws.empty()) found = next;  // the best try is reported when none wins
        if (next.won || !progress || !s.killer) break;
    }
    if (!s.killer && !found.won) found = SearchOpeningThrow(s, found);
    return found;
}

// The grab frames and the launch of a plain throw of that charge after the winning throws'
// prefix, from the search or played now.
void PlainTiming(Searcher& s, const Found& f, int hold) {
    if (s.plainGrabs.count(hold)) return;
    std::vector<Throw> plain = f.throws;
    plain.back() = Throw{};
    plain.back().hold = hold;
    Outcome o = s.Run(plain, f.outcome.grabbedAt);
    s.plainGrabs[hold] = o.grabbedAt;
    s.plainLaunch[hold] = o.launchedAfterRelease.empty() ? 0 : o.launchedAfterRelease.back();
}

// Plays the throws with each let-go tapped that long after the grab this run sees, and each stunt
// tap moved with this run's launch (`launches`: the launches the taps are timed for). A charge
// changes those frames, so the run is played again until they are the ones it was timed for.
Outcome PlayTimed(Searcher& s, std::vector<Throw> throws, std::vector<long> grabs, std::vector<long> launches) {
    for (size_t round = 0;; ++round) {
        Outcome o = s.Run(throws, grabs);
        bool settled = true;
        for (size_t j = 0; j < throws.size() && j < o.grabbedAt.size(); ++j) {
            if (throws[j].ungrabAfterGrab >= 0 && (j >= grabs.size() || grabs[j] != o.grabbedAt[j])) settled = false;
            long timedFor = j < launches.size() ? launches[j] : 0;
            long launch = o.launchedAfterRelease[j];
            if ((throws[j].stuntSlot >= 0 || throws[j].rotate != 0) && timedFor > 0 && launch > 0 &&
                launch != timedFor) {
                if (throws[j].stuntSlot >= 0) throws[j].stuntAfter += static_cast<int>(launch - timedFor);
                if (throws[j].rotate != 0) throws[j].rotateAfter += static_cast<int>(launch - timedFor);
                settled = false;
            }
        }
        if (settled || round > throws.size()) return o;
        grabs = o.grabbedAt;
        launches = o.launchedAfterRelease;
    }
}

// The share of the holds of the start button, every frame a player can release it at, that
// still win the level as throw `index` of the winning input, every other throw kept: how wide
// that throw's winning range is. The ring snaps to 20 charges, but a charge near empty or full
// lasts more frames than one halfway, so a player hits it more often; and a later release starts
// the run later among the level's moving parts. `wonWith`, when given, gets a hold that won.
double ThrowShare(Searcher& s, const Found& f, size_t index, int* wonWith = nullptr) {
    std::vector<int> tried;
    for (int hold = 1; hold <= s.buttons.longestHold; ++hold) tried.push_back(hold);
    int own = f.throws[index].hold;
    if (std::find(tried.begin(), tried.end(), own) == tried.end()) tried.push_back(own);
    bool last = index + 1 == f.throws.size();
    int wins = 0;
    for (int hold : tried) {
        std::vector<Throw> throws = f.throws;
        throws[index].hold = hold;
        std::vector<long> grabs = f.outcome.grabbedAt;
        std::vector<long> launches = f.outcome.launchedAfterRelease;
        // The search's plain throws of the last throw's charges give its timing at once.
        if (last && s.plainGrabs.count(hold) && s.plainGrabs[hold].size() > index) grabs[index] = s.plainGrabs[hold][index];
        bool won = PlayTimed(s, throws, grabs, launches).won;
        if (won && wonWith && !wins) *wonWith = hold;
        wins += won;
    }
    return static_cast<double>(wins) / static_cast<double>(tried.size());
}

// The timing sweep: steps of 5 frames (about how closely a player times a tap), up to a second
// on each side of the winning timing.
constexpr int timingStep = 5, timingReach = 60;

// The timed part of a throw: its force jump, the start of its rotation, its let-go or its stunt
// tap; null for a plain throw.
int* Timing(Throw& t) {
    if (t.forceJumpAfter >= 0) return &t.forceJumpAfter;
    if (t.rotate != 0) return &t.rotateAfter;
    if (t.ungrabAfterGrab >= 0) return &t.ungrabAfterGrab;
    if (t.stuntSlot >= 0) return &t.stuntAfter;
    return nullptr;
}

// The share of the timings around throw `index`'s own (none before its start) that still win
// with its charge and every other throw kept: how precisely it must be timed. 1: a plain throw.
double TimingShare(Searcher& s, const Found& f, size_t index) {
    Throw own = f.throws[index];
    const int* timing = Timing(own);
    if (!timing) return 1;
    int wins = 0, tried = 0;
    for (int d = -timingReach; d <= timingReach; d += timingStep) {
        if (*timing + d < 0) continue;
        std::vector<Throw> throws = f.throws;
        *Timing(throws[index]) += d;
        ++tried;
        wins += d == 0 || PlayTimed(s, throws, f.outcome.grabbedAt, f.outcome.launchedAfterRelease).won;
    }
    return static_cast<double>(wins) / static_cast<double>(tried);
}

// The share of the charges that win with the winning pattern of the last throw.
double WinningShare(Searcher& s, const Found& f) { return ThrowShare(s, f, f.throws.size() - 1); }

// The pattern of a throw in words, without its charge.
std::string PatternOf(const Throw& t) {
    std::string words = Describe(t);
    size_t space = words.find(' ', 5);
    return space == std::string::npos ? "plain" : words.substr(space + 1);
}

// Of the search's patterns, the one that wins with the most charges: that share, the pattern in
// words, and the winning input with it at a charge that wins.
struct Widest {
    double share = -1;
    std::string pattern;
    Found input;
};

Widest WidestShare(Searcher& s, const Found& f) {
    Widest widest;
    int hold = f.throws.back().hold;
    PlainTiming(s, f, hold);
    for (const Throw& pattern : Patterns(hold, s.buttons, s.plainLaunch[hold])) {
        Found as = f;
        as.throws.back() = pattern;
        int wonWith = hold;
        double share = ThrowShare(s, as, as.throws.size() - 1, &wonWith);
        as.throws.back().hold = wonWith;
        if (share > widest.share) widest = {share, PatternOf(pattern), as};
    }
    return widest;
}

// Replays the script in a fresh game process from the profile; true when the level was won.
bool ReplayInGame(const fs::path& game, const fs::path& file, const Profile& profile, long frames) {
    fs::path dir = fs::temp_directory_path() / ("levelcheck-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir, ignored);
    std::ofstream(dir / "prefs.json") << profile.Json();
    std::vector<std::string> args = {game.string(), "--headless", "--scene", profile.scene, "--dt",
                                     "0.016666666666666666", "--frames", std::to_string(frames), "--input",
                                     file.string(), "--prefs-dir", dir.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream prefs(dir / "prefs.json");
    std::string text((std::istreambuf_iterator<char>(prefs)), std::istreambuf_iterator<char>());
    fs::remove_all(dir, ignored);
    std::string number = profile.currentLevel.substr(profile.currentLevel.find('_') + 1);
    std::string key = std::string(profile.currentLevel.rfind("Killer", 0) == 0 ? "killerLevelProgress_" : "parkourLevelProgress_") + number;
    return status == 0 && text.find("\"" + key + "\": 2") != std::string::npos;
}

void WriteScript(const fs::path& file, const Profile& profile, const Found& f, long frames) {
    std::ofstream out(file);
    out << "# A winning input of " << profile.scene << " found by levelcheck (won at frame " << f.outcome.wonAt
        << "): ";
    for (size_t i = 0; i < f.throws.size(); ++i) out << (i ? ", then " : "") << Describe(f.throws[i]);
    out << ".\n# Replayed from a fresh profile with these values (the folder's prefs.json), at 60 frames a second:\n"
        << "# scene " << profile.scene << "\n# frames " << frames << "\n# profile " << profile.Json() << "\n"
        << "#   game --headless --scene " << profile.scene << " --dt 0.016666666666666666 --frames " << frames
        << " --input FILE --prefs-dir DIR\n"
        << f.outcome.script;
}

}  // namespace

std::string ProfileLevel(const std::string& scene) {
    bool killer = scene.rfind("KillerLevel_", 0) == 0;
    return (killer ? "Killer_" : "Parkour_") + scene.substr(scene.find('_') + 1);
}

LevelReport CheckLevel(const std::string& scene, const fs::path& outDir, const fs::path& game, bool search,
                       bool widest) {
    auto start = std::chrono::steady_clock::now();
    LevelReport report;
    report.scene = scene;
    bool killer = scene.rfind("KillerLevel_", 0) == 0;
    Searcher s;
    s.killer = killer;
    s.profile = {scene, ProfileLevel(scene), 0, playerStunts};
    s.buttons = ProbeButtons(s.profile);
    if (HasZipline(s.profile)) s.throwFrames = ziplineThrowFrames;

    std::vector<std::string> faults;
    if (s.Run({}).won) faults.push_back("won without input");
    Throw weakest;
    weakest.hold = 1;
    if (s.Run({weakest}).won) faults.push_back("won by the weakest throw");

    Found found;
    for (int weapon = 0; search && weapon < (killer ? weapons : 1) && !found.won; ++weapon) {
        s.profile.weapon = weapon;
        found = Search(s);
    }
    if (found.won) {
        report.won = true;
        long frames = found.outcome.wonAt + 60;  // the win is saved, the end menu opens
        fs::path file = outDir / (scene + ".input");
        WriteScript(file, s.profile, found, frames);
        report.file = file.string();
        int searched = s.attempts;  // the attempts stay those of the search
        report.winningShare = WinningShare(s, found);
        report.widestShare = report.winningShare;
        report.widest = PatternOf(found.throws.back());
        size_t count = found.throws.size();
        std::vector<double> shares(count, report.winningShare), timings(count);
        double chance = 1;
        for (size_t i = 0; i < count; ++i) {
            if (i + 1 < count) shares[i] = ThrowShare(s, found, i);
            timings[i] = TimingShare(s, found, i);
            chance *= shares[i] * timings[i];
        }
        if (widest && count == 1) {
            Widest w = WidestShare(s, found);
            report.widestShare = w.share;
            report.widest = w.pattern;
            // A player takes the easier of the winning pattern and the widest one.
            if (w.share > 0) chance = std::max(chance, w.share * TimingShare(s, w.input, 0));
        }
        s.attempts = searched;
        report.odds = chance > 0 ? 1 / chance : 0;
        report.summary = (killer ? "weapon " + std::to_string(s.profile.weapon) + ": " : std::string());
        for (size_t i = 0; i < count; ++i) {
            report.summary += (i ? ", " : "") + Describe(found.throws[i]);
            std::string percent = std::to_string(std::lround(100 * shares[i])) + "%";
            if (timings[i] < 1) report.summary += " (" + percent + ", timing " + std::to_string(std::lround(100 * timings[i])) + "%)";
            else if (count > 1) report.summary += " (" + percent + ")";
        }
        if (!game.empty() && !ReplayInGame(game, file, s.profile, frames))
            faults.push_back("the written input did not win when the game replayed it");
    } else if (!search) {
        report.summary = "not searched";
    } else {
        faults.push_back("no winning input found");
        std::ostringstream best;
        best << "best try: ";
        for (size_t i = 0; i < found.throws.size(); ++i) best << (i ? ", " : "") << Describe(found.throws[i]);
        if (killer) best << " killed " << found.outcome.killed;
        else best << " came within " << found.outcome.closest << " m of the finish";
        report.summary = best.str();
    }
    for (size_t i = 0; i < faults.size(); ++i) report.fault += (i ? "; " : "") + faults[i];
    report.attempts = s.attempts;
    report.simulatedSeconds = s.simulated;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

}  // namespace levelcheck
