#pragma once
// One play of a level by the level checker: a plan of player input, turned into an input script
// that the game executable replays exactly, and played headless from a fresh profile as the
// game's own frame loop would play it.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace levelcheck {

// The input of one throw, in frames; "after" counts from the release of the start button.
struct Throw {
    int hold = 30;                   // frames the start button is held: the charge
    int forceJumpAfter = -1;         // the pad's green button; -1: the pad throws by itself
    int rotate = 0;                  // -1 Left, +1 Right, 0 none
    int rotateAfter = 0, rotateFor = 0;
    int ungrabAfterGrab = -1;        // the ungrab button this long after a grab; -1: hang on
    int stuntSlot = -1, stuntAfter = 0;  // a stunt hotkey tap; -1: none
};

// Where the HUD's buttons are, in the script's reference pixels (1920x1080, top-left origin).
struct Buttons {
    glm::vec2 start{0}, forceJump{0}, ungrab{0}, restart{0};
    std::vector<glm::vec2> stunts;
    std::vector<bool> stuntFilled;  // the hotkey holds a stunt
    // A hold of the start button (frames) for each charge it can give, in the middle of the
    // holds that give it: the charge rises over half a turn of the ring and snaps to steps.
    std::vector<int> chargeHolds;
    // Every hold the ring allows, 1 to this many frames: a player releases at any of them.
    int longestHold = 0;
};

// A fresh profile with these values: consent answered, the level to play, the weapon, and the
// stunts in the hotkey slots.
struct Profile {
    std::string scene;
    std::string currentLevel;  // "Parkour_3"
    int weapon = 0;
    std::vector<std::string> stunts;  // inventory slot i holds stunts[i]
    std::string Json() const;
};

struct Outcome {
    bool won = false;
    long frames = 0;            // played
    long wonAt = 0;             // the frame of the win
    int killed = 0;             // killer: enemies dead at the end
    float closest = 1e9f;       // parkour: the figure's nearest approach to the finish
    std::vector<long> grabbedAt;  // the frame each throw first grabbed something, 0: never
    std::vector<long> launchedAfterRelease;  // frames from each throw's release to its launch, 0: never
    std::string script;         // the input script that was played
};

// The frame at which the first throw may begin: the loading screen has faded.
constexpr long firstInputFrame = 61;
constexpr double frameSeconds = 1.0 / 60;

// Finds the buttons of the level's HUD.
Buttons ProbeButtons(const Profile& profile);

// Whether the level has a zipline (its ride takes longer than a throw elsewhere).
bool HasZipline(const Profile& profile);

// Plays throws one after another (resetting in place between them) until a win, or until the
// last throw's figure has come to rest or `throwFrames` have passed since its release. Empty
// throws play no input at all for `throwFrames`.
Outcome Play(const Profile& profile, const Buttons& buttons, const std::vector<Throw>& throws, long throwFrames,
             const std::vector<long>& grabbedAt = {});

// Plays a whole script from the profile for that many frames, as the game executable would.
Outcome Replay(const Profile& profile, const std::string& script, long frames);

}  // namespace levelcheck
