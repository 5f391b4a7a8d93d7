/*
 * Bends the global time scale for a while and brings it back, with a sound at each end. A single
 * instance is built from a template on first use and kept across scenes. CreateSlowmotion starts
 * the Effect routine, which moves through transitionIn, middle and transitionOut; the state and
 * the routine handle together tell whether one is running, and a second start is refused until
 * both are clear.
 */
#include "game/core/Slowmotion.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"

using engine::Time;

// Null when the template can't be built or lacks the component; the next call then tries again.
Slowmotion* Slowmotion::instance() {
    if (_instance) return _instance.get();
    engine::SceneObject* object = engine::SceneBuilder::Instantiate({"Slowmotion/SlowmotionInstance"});
    if (!object) return nullptr;
    engine::KeepAcrossScenes(object);
    _instance = object->GetComponent<Slowmotion>();
    if (_instance && _instance->audioSource) _instance->startAudioSourceVolume = _instance->audioSource->Volume();
    return _instance.get();
}

// Unlike instance(), this doesn't create anything.
bool Slowmotion::IsRunning() {
    return _instance && (_instance->state != SlowmotionState::none || !_instance->slowmotionRunningRoutine.Empty());
}

void Slowmotion::CreateSlowmotion(SlowmotionParameters parameters) {
    if (state != SlowmotionState::none || !slowmotionRunningRoutine.Empty()) {
        engine::Log::Error("Can't start new slowmotion before completing previous!");
        return;
    }
    engine::RoutineHandle started = engine::StartRoutine(this, Effect(std::move(parameters)));
    // An effect without a wait (all durations zero) has ended inside the start call.
    if (started.IsRunning()) slowmotionRunningRoutine = started;
}

// An early stop sets the scale to 1 and plays no out sound, while an effect that runs its course
// returns to the scale it began with.
void Slowmotion::StopSlowmotion() {
    if (slowmotionRunningRoutine.Empty()) return;
    engine::StopRoutine(slowmotionRunningRoutine);
    slowmotionRunningRoutine = {};
    state = SlowmotionState::none;
    Time::SetTimeScale(1);
}

void Slowmotion::PlaySound(const std::shared_ptr<engine::AudioClip>& sound) {
    if (!audioSource) return;
    float effects = std::clamp(engine::Preferences::GetFloat("effectsVolume", 1), 0.0f, 1.0f);
    // Scaled from the recorded start volume, not the current one, so repeated sounds don't grow
    // quieter: 0.8 at a setting of 0.5 gives 0.4 each time.
    audioSource->SetVolume(startAudioSourceVolume * effects);
    if (sound) audioSource->PlayOneShot(sound);
}

// Timed on the world's real time: a paused level holds the effect where it is.
engine::Routine Slowmotion::Effect(SlowmotionParameters p) {
    float startTimeScale = Time::TimeScale();
    state = SlowmotionState::transitionIn;
    PlaySound(inSound);
    double t0 = Time::WorldRealtime();
    // A ramp of zero length is skipped: the loop test fails at once.
    while (Time::WorldRealtime() < t0 + p.transitionInDuration) {
        // The loop is entered only with a positive duration, so the division is sound. From scale
        // 1 to 0.2 over 0.5 s, at 0.25 s k is 0.5 and the scale 0.6.
        float k = std::clamp(static_cast<float>((Time::WorldRealtime() - t0) / p.transitionInDuration), 0.0f, 1.0f);
        Time::SetTimeScale(startTimeScale + (p.targetTimeScale - startTimeScale) * k);
        co_await engine::EndOfFrame{};
    }
    // The last step of the ramp usually falls short of k = 1, and a skipped ramp sets nothing, so
    // the exact target is set here.
    Time::SetTimeScale(p.targetTimeScale);
    state = SlowmotionState::middle;
    t0 = Time::WorldRealtime();
    if (p.type == SlowmotionType::constant) {
        while (Time::WorldRealtime() < t0 + p.duration) co_await engine::EndOfFrame{};
    } else {
        // Without an eventController the condition holds from the start and the middle phase ends.
        engine::WaitUntil hold{p.eventController ? p.eventController : [] { return true; }};
        co_await hold;
    }
    state = SlowmotionState::transitionOut;
    PlaySound(outSound);
    t0 = Time::WorldRealtime();
    while (Time::WorldRealtime() < t0 + p.transitionOutDuration) {
        float k = std::clamp(static_cast<float>((Time::WorldRealtime() - t0) / p.transitionOutDuration), 0.0f, 1.0f);
        Time::SetTimeScale(p.targetTimeScale + (startTimeScale - p.targetTimeScale) * k);
        co_await engine::EndOfFrame{};
    }
    Time::SetTimeScale(startTimeScale);
    // Both must be reset, since CreateSlowmotion and IsRunning test both.
    state = SlowmotionState::none;
    slowmotionRunningRoutine = {};
}
