/*
 * Plays a level headless from scripted input and reports what came of it. Each probe, play or
 * replay builds its own Session: preferences in memory, a fixed random seed and a new engine. Play
 * turns throws into events, events into script text, and steps the engine frame by frame while it
 * watches the game's singletons for a win, a grab or rest. Those singletons and the preferences
 * are global, so sessions must run one after another. The recorded input is returned as a script
 * that Replay can run whole.
 */
#include "tools/levelcheck/Attempt.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "app/GameSystems.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/GameEvents.h"
#include "game/core/KillerGC.h"
#include "game/core/Slowmotion.h"
#include "game/level_objects/Finish.h"
#include "game/level_objects/Zipline.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanLaunchPad.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/StartButton.h"
#include "game/ui/StuntHotkeyButton.h"

namespace levelcheck {
namespace {

using engine::InputEvent;
using Type = engine::InputEvent::Type;

// The seed the game executable uses unless told otherwise.
constexpr unsigned gameSeed = 12345;
constexpr float patientRestRadius = 1;  // metres; the HUD cues a failed try at 1.5

// Escapes quotes and backslashes only, so the text must hold no control characters.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A level of the game as its executable runs it headless: the same systems, seed, profile and
// output size, so that a script played here replays there to the same frames.
class Session {
public:
    explicit Session(const Profile& profile) {
        // Preferences are filled before the scene is built, so whatever reads them during start-up
        // finds the profile's values.
        engine::Preferences::OpenInMemory();
        engine::Preferences::SetInt("adsConsent", 2);  // answered: the consent form would cover the level
        engine::Preferences::SetInt("currentWeaponID", profile.weapon);
        engine::Preferences::SetString("currentLevel", profile.currentLevel);
        for (size_t slot = 0; slot < profile.stunts.size(); ++slot)
            engine::Preferences::SetString("inventory_" + std::to_string(slot), profile.stunts[slot]);
        // The same seed in each session lets a script meet the same random draws again.
        engine::Random::Seed(gameSeed);
        RegisterAllComponents();
        // Each session starts as a fresh process of the game does.
        GameEvents::UnregisterAllEvents();
        // This static outlives the engine of the session before, so it is cleared before a new
        // engine exists.
        Slowmotion::_instance = nullptr;
        engine.emplace();
        systems = AddGameSystems(*engine, std::make_unique<engine::RenderSystem>(1280, 720), engine::AudioOutput::none);
        systems.render->SetDrawing(false);
        systems.input->SetRecorder(&recorder);
        engine->buildList = engine::SceneBuilder::ReadBuildList();
        engine->SetSceneFactory(engine::SceneBuilder::BuildScene);
        auto it = std::find(engine->buildList.begin(), engine->buildList.end(), profile.scene);
        // A scene outside the build list is still built, with index -1.
        int index = it == engine->buildList.end() ? -1 : static_cast<int>(it - engine->buildList.begin());
        // If the scene can't be built the engine runs without one, which is why later code checks
        // each singleton before use.
        if (auto scene = engine::SceneBuilder::BuildScene(profile.scene, index)) engine->InstallScene(std::move(scene));
        SoundManager::instance();
        // The search ends a throw later than the HUD cues a failed try: a figure still rocking within
        // a metre and a half can tip onto an enemy, and a patient player waits for it.
        if (GameCanvas::instance) GameCanvas::instance->restRadius = patientRestRadius;
    }
    // No quit: the game's singletons would stay shut down for the sessions after this one.
    ~Session() {
        // Destroys the engine while the recorder and the systems still exist; by member order
        // alone the systems would go first. The events are cleared afterwards, so handlers left
        // over from the teardown go too.
        engine.reset();
        GameEvents::UnregisterAllEvents();
    }

    void Frame() {
        engine->Frame(frameSeconds);
        ++frame;
    }
    // The next frame is frame + 1.
    long frame = 0;
    engine::InputRecorder recorder;
    // Optional, so that the constructor can set preferences, seed and statics before the engine is
    // made.
    std::optional<engine::Engine> engine;
    GameSystems systems;
};

// Converts from output pixels to the script's reference pixels: the centre of a 1280x720 screen,
// (640, 360), becomes (960, 540) in 1920x1080. An object that is missing or has no rectangle gives
// (-1, -1), a point off the screen.
glm::vec2 Centre(const engine::SceneObject* object) {
    const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return glm::vec2(-1);
    glm::vec2 screen = engine::ScreenSize();
    return rect->ScreenBounds().Center() / screen * engine::InputScript::kReferenceSize;
}

InputEvent Pointer(long frame, Type type, glm::vec2 at) {
    InputEvent e;
    e.frame = frame;
    e.type = type;
    e.position = at;
    return e;
}

InputEvent KeyEvent(long frame, Type type, engine::Key key) {
    InputEvent e;
    e.frame = frame;
    e.type = type;
    e.key = key;
    return e;
}

// Press and release fall on successive frames, so the game sees the button held for one frame
// between them.
void Tap(std::vector<InputEvent>& events, long frame, glm::vec2 at) {
    events.push_back(Pointer(frame, Type::pointerDown, at));
    events.push_back(Pointer(frame + 1, Type::pointerUp, at));
}

// The events of one throw that begins at `begin`, in frame order.
std::vector<InputEvent> ThrowEvents(const Throw& t, const Buttons& b, long begin, long grabbedAt) {
    std::vector<InputEvent> events;
    // The other delays count from here, except the ungrab. With begin 61 and hold 30 the release
    // is frame 91, and a forceJumpAfter of 10 taps on 101 and 102.
    long release = begin + t.hold;
    events.push_back(Pointer(begin, Type::pointerDown, b.start));
    events.push_back(Pointer(release, Type::pointerUp, b.start));
    if (t.forceJumpAfter >= 0) Tap(events, release + t.forceJumpAfter, b.forceJump);
    if (t.rotate != 0) {
        engine::Key key = t.rotate < 0 ? engine::Key::Left : engine::Key::Right;
        events.push_back(KeyEvent(release + t.rotateAfter, Type::keyDown, key));
        events.push_back(KeyEvent(release + t.rotateAfter + t.rotateFor, Type::keyUp, key));
    }
    // A slot the HUD doesn't have is ignored, so a plan may name more slots than the level offers.
    if (t.stuntSlot >= 0 && t.stuntSlot < static_cast<int>(b.stunts.size()))
        Tap(events, release + t.stuntAfter, b.stunts[t.stuntSlot]);
    // The grab's frame can't be known before the throw is played. It comes from an earlier play
    // with the same input up to the grab; 0 means none is known, and no tap is made.
    if (t.ungrabAfterGrab >= 0 && grabbedAt > 0) Tap(events, grabbedAt + t.ungrabAfterGrab, b.ungrab);
    // The pairs above are added by kind and can overlap in time. A stable sort keeps events of the
    // same frame in the order they were added.
    std::stable_sort(events.begin(), events.end(), [](const auto& x, const auto& y) { return *x.frame < *y.frame; });
    return events;
}

// Goes through text so that a play is parsed just as a replay is. Positions keep three decimals.
engine::InputScript ScriptOf(const std::vector<InputEvent>& events) {
    std::string text;
    char line[128];
    for (const InputEvent& e : events) {
        if (e.type == Type::keyDown || e.type == Type::keyUp) {
            std::snprintf(line, sizeof line, "%ld %s %s\n", *e.frame, e.type == Type::keyDown ? "key_down" : "key_up",
                          std::string(engine::KeyName(e.key)).c_str());
        } else {
            const char* name = e.type == Type::pointerDown ? "down" : e.type == Type::pointerUp ? "up" : "move";
            std::snprintf(line, sizeof line, "%ld %s %.3f %.3f\n", *e.frame, name, e.position.x, e.position.y);
        }
        text += line;
    }
    return engine::InputScript::Parse(text);
}

bool Won() { return GameController::instance && GameController::instance->gameResult == GameResult::win; }

// A level without a killer controller counts as having no enemies, so its kill count comes out as
// 0.
int EnemiesLeft() { return KillerGC::killerInstance ? static_cast<int>(KillerGC::killerInstance->enemies.size()) : 0; }

// The finish zone's shapes, when the level has a finish.
std::vector<engine::Ref<engine::Collider>> FinishZones() {
    // The zones are collected once and kept for the whole play, so FinishDistance tests each
    // reference before using it.
    std::vector<engine::Ref<engine::Collider>> zones;
    if (Finish* finish = engine::FindObjectOfType<Finish>())
        for (engine::Collider* zone : finish->sceneObject().GetComponentsInChildren<engine::Collider>()) zones.push_back(zone);
    return zones;
}

// How near the figure's nearest limb is to the finish zone.
float FinishDistance(const std::vector<engine::Ref<engine::Collider>>& zones) {
    SARSystem::SARActor* ragdoll = PlayerController::instance ? PlayerController::instance->stickmanPhysics.get() : nullptr;
    // Also the answer when there is no figure or no zone. It equals the starting value of
    // Outcome::closest, so taking the minimum changes nothing.
    float best = 1e9f;
    if (!ragdoll) return best;
    for (auto& limb : ragdoll->limbs) {
        if (!limb) continue;
        // The closest point is found in 3D, but the distance is measured in x and y only, so depth
        // doesn't count.
        glm::vec3 at = limb->transform().Position();
        for (auto& zone : zones)
            if (zone) best = std::min(best, glm::distance(glm::vec2(at), glm::vec2(zone->ClosestPoint(at))));
    }
    return best;
}

bool Grabbing() {
    return PlayerController::instance && PlayerController::instance->stickmanPhysics &&
           PlayerController::instance->stickmanPhysics->isGrabbing();
}

bool Launched() { return StickmanLaunchPad::instance && StickmanLaunchPad::instance->state == LaunchPadState::launched; }

// The advert card on screen, when one is up; null otherwise.
LocalAdNetwork* AdvertUp() {
    auto* ads = engine::FindObjectOfType<LocalAdNetwork>();
    return ads && ads->advertPanel && ads->advertPanel->ActiveInHierarchy() ? ads : nullptr;
}

// Resets in place with the HUD's restart button and lets the level settle. The reset may bring
// up an advert: it is closed, as a player would, once its countdown allows.
template <class Step>
void Reset(Session& session, glm::vec2 restart, Step& step) {
    // Frames go through the caller's step, so a win or a near approach while the level settles is
    // still noted.
    std::vector<InputEvent> tap;
    Tap(tap, session.frame + 1, restart);
    session.systems.input->SetScript(ScriptOf(tap));
    // The level counts as settled after 40 frames without an advert. Each frame with a card up
    // moves the mark: reset at frame 500 would end at 540, but a card last seen at 530 makes it
    // 570.
    long calm = session.frame + 40;
    // Gives up after 1200 frames, twenty seconds, even if a card never leaves.
    for (long limit = session.frame + 20 * 60; session.frame < limit;) {
        step();
        LocalAdNetwork* ads = AdvertUp();
        if (ads) calm = session.frame + 40;
        // Setting a script replaces the running one, so a new tap waits until the last has been
        // played. If the card stays up, it is tapped again.
        if (ads && ads->closeButton && ads->closeButton->ActiveInHierarchy() && session.systems.input->ScriptFinished()) {
            tap.clear();
            Tap(tap, session.frame + 1, Centre(ads->closeButton.get()));
            session.systems.input->SetScript(ScriptOf(tap));
        }
        if (session.frame >= calm) return;
    }
}

// Relies on the HUD's own cue, which the session has set to the tighter rest radius.
bool AtRest() { return GameCanvas::instance && GameCanvas::instance->restartButtonIsShining != 0; }

// The holds shorter than half a turn of the ring, after which the charge falls again.
int LongestHold(const StartButton& button) {
    // The ring turns by speed radians a second. At speed 2, 94 frames give 3.13, still under pi,
    // and 95 give 3.17, so the answer is 94. The result lies between 1 and 600.
    int hold = 1;
    while (hold < 600 && (hold + 1) * frameSeconds * button.speed < std::numbers::pi) ++hold;
    return hold;
}

// Walks the holds in order and groups neighbours that snap to the same charge, then keeps the
// middle one of each group. That leaves a margin of frames on both sides where the group is wide
// enough.
std::vector<int> ChargeHolds(const StartButton& button) {
    std::vector<int> holds;
    std::vector<int> same;  // the holds that give the charge of the last one
    float charge = -1;
    for (int hold = 1; hold <= LongestHold(button); ++hold) {
        float c = StartButton::SnapProgress(static_cast<float>(hold * frameSeconds * button.speed), button.precision);
        if (c != charge && !same.empty()) {
            // For holds 1 to 5 this takes index 2, which is hold 3; for an even group it takes the
            // later of the two middle ones.
            holds.push_back(same[same.size() / 2]);
            same.clear();
        }
        charge = c;
        same.push_back(hold);
    }
    // The last group has no change of charge after it to close it, so it is added here.
    if (!same.empty()) holds.push_back(same[same.size() / 2]);
    return holds;
}

}  // namespace

// Writes the same keys and values the Session constructor stores. The two must change together, or
// the executable would start from another profile than the checker.
std::string Profile::Json() const {
    std::string strings = "\"currentLevel\": " + JsonString(currentLevel);
    for (size_t slot = 0; slot < stunts.size(); ++slot)
        strings += ", " + JsonString("inventory_" + std::to_string(slot)) + ": " + JsonString(stunts[slot]);
    return "{\"ints\": {\"adsConsent\": 2, \"currentWeaponID\": " + std::to_string(weapon) +
           "}, \"floats\": {}, \"strings\": {" + strings + "}}";
}

Buttons ProbeButtons(const Profile& profile) {
    Session session(profile);
    // Gives the HUD a few frames to start and lay itself out before its rectangles are read.
    for (int i = 0; i < 3; ++i) session.Frame();
    Buttons b;
    GameCanvas* canvas = GameCanvas::instance.get();
    // Without a HUD the result keeps its defaults: no holds, no stunt slots and all positions at
    // zero.
    if (!canvas) return b;
    b.start = Centre(canvas->startButton ? &canvas->startButton->sceneObject() : nullptr);
    b.forceJump = Centre(canvas->forceJumpButton.get());
    b.ungrab = Centre(canvas->ungrabButton.get());
    b.restart = Centre(canvas->restartButtonImage ? &canvas->restartButtonImage->sceneObject() : nullptr);
    if (canvas->startButton) {
        b.chargeHolds = ChargeHolds(*canvas->startButton);
        b.longestHold = LongestHold(*canvas->startButton);
    }
    // Both lists get one entry per hotkey, even for a missing one, so an index stays equal to the
    // slot number.
    for (auto& hotkey : canvas->stuntHotkeys) {
        b.stunts.push_back(Centre(hotkey ? &hotkey->sceneObject() : nullptr));
        b.stuntFilled.push_back(hotkey && !hotkey->stuntName().empty());
    }
    return b;
}

bool HasZipline(const Profile& profile) {
    Session session(profile);
    session.Frame();
    return engine::FindObjectOfType<Zipline>() != nullptr;
}

Outcome Play(const Profile& profile, const Buttons& buttons, const std::vector<Throw>& throws, long throwFrames,
             const std::vector<long>& grabbedAt) {
    Session session(profile);
    Outcome out;
    // -1 means not counted yet. The count waits for the first frame, when the level's objects have
    // started.
    int enemies = -1;
    std::vector<engine::Ref<engine::Collider>> finish;
    // The one way Play advances time, in the throws as in the resets, so no frame escapes the
    // bookkeeping.
    auto step = [&] {
        session.Frame();
        if (enemies < 0) {
            enemies = EnemiesLeft();
            finish = FinishZones();
        }
        // From the first input on: the finish's shape is in the simulation by then.
        if (session.frame >= firstInputFrame) out.closest = std::min(out.closest, FinishDistance(finish));
        if (Won() && !out.won) {
            out.won = true;
            out.wonAt = session.frame;
        }
    };
    while (session.frame < firstInputFrame - 1) step();
    // With no throws the level is just watched, which shows whether it is won without input.
    if (throws.empty()) {
        for (long i = 0; i < throwFrames && !out.won; ++i) step();
    }
    for (size_t i = 0; i < throws.size() && !out.won; ++i) {
        if (i > 0) Reset(session, buttons.restart, step);
        // Script frames count from the start of the session, not of the throw. The first throw
        // begins at frame 61, as the wait above stops at 60.
        long begin = session.frame + 1;
        long grab = i < grabbedAt.size() ? grabbedAt[i] : 0;
        session.systems.input->SetScript(ScriptOf(ThrowEvents(throws[i], buttons, begin, grab)));
        long release = begin + throws[i].hold;
        long grabbed = 0, launched = 0;
        while (!out.won && session.frame < release + throwFrames) {
            step();
            if (!grabbed && Grabbing()) grabbed = session.frame;
            if (!launched && Launched()) launched = session.frame - release;
            // Rest is believed only after more than 60 frames from the release, so a cue seen
            // while the throw gets going can't cut it short.
            if (session.frame > release + 60 && AtRest()) break;
        }
        // A win ends the loop, so the throws after it have no entry and these lists can be shorter
        // than the plan. Grabs are stored as session frames, ready to be passed back as grabbedAt;
        // launches are counted from the release.
        out.grabbedAt.push_back(grabbed);
        out.launchedAfterRelease.push_back(launched);
    }
    out.killed = enemies < 0 ? 0 : enemies - EnemiesLeft();
    out.frames = session.frame;
    // Covers the whole session, with the restart and advert taps between throws, so it needs no
    // plan to be replayed.
    out.script = session.recorder.Text();
    return out;
}

// Fills in the win, kills, frame count and script; the distance and the grab and launch lists keep
// their defaults.
Outcome Replay(const Profile& profile, const std::string& script, long frames) {
    Session session(profile);
    session.systems.input->SetScript(engine::InputScript::Parse(script));
    Outcome out;
    int enemies = -1;
    // Runs on after a win, so the kills are those at the last frame asked for.
    while (session.frame < frames) {
        session.Frame();
        if (enemies < 0) enemies = EnemiesLeft();
        if (Won() && !out.won) {
            out.won = true;
            out.wonAt = session.frame;
        }
    }
    out.killed = enemies < 0 ? 0 : enemies - EnemiesLeft();
    out.frames = session.frame;
    out.script = session.recorder.Text();
    return out;
}

}  // namespace levelcheck
