#pragma once
// The process-wide slow motion: ramps the global time scale down to a target, holds it and
// ramps it back, all timed in real time so that the ramps themselves are not slowed.
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

enum class SlowmotionType : int32_t { constant = 0, eventControlled = 1 };
enum class SlowmotionState : int32_t { none = 0, transitionIn = 1, middle = 2, transitionOut = 3 };

struct SlowmotionParameters {
    SlowmotionParameters() = default;
    SlowmotionParameters(SlowmotionType t, float tts, float tid, float d, float tod,
                         std::function<bool()> ec = nullptr)
        : type(t), targetTimeScale(tts), transitionInDuration(tid), duration(d), transitionOutDuration(tod),
          eventController(std::move(ec)) {}

    SlowmotionType type = SlowmotionType::constant;
    float targetTimeScale = 0.3f;
    float transitionInDuration = 0.5f;
    float duration = 0.5f;
    float transitionOutDuration = 0.5f;
    std::function<bool()> eventController;
};

class Slowmotion : public engine::Component {
public:
    static inline engine::Ref<Slowmotion> _instance;
    // The instance, made from the template "Slowmotion/SlowmotionInstance" on first use.
    static Slowmotion* instance();
    // True when an effect is in progress (does not create the instance).
    static bool IsRunning();

    float startAudioSourceVolume = 1;
    SlowmotionState state = SlowmotionState::none;
    std::shared_ptr<engine::AudioClip> inSound;
    std::shared_ptr<engine::AudioClip> outSound;
    engine::RoutineHandle slowmotionRunningRoutine;
    engine::Ref<engine::AudioSource> audioSource;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("inSound", &Slowmotion::inSound).Add("outSound", &Slowmotion::outSound);
        f.Add("audioSource", &Slowmotion::audioSource);
    }

    void CreateSlowmotion(SlowmotionParameters parameters);
    void StopSlowmotion();

private:
    engine::Routine Effect(SlowmotionParameters parameters);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& sound);
};
