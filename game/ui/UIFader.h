#pragma once
// Fades whole groups of interface elements by driving the alpha of every renderer under a
// root. The fades run as routines on the fader's own persistent object, so a fade outlives
// the scene of its caller.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/ui/FadeSettings.h"

class UIFader : public engine::Component {
public:
    // The fader; created on a persistent object "UIFader" when there is none.
    static UIFader* instance();

    static inline float standartFadeInTime = 0.2f;
    static inline float standartFadeOutTime = 0.3f;
    bool canFade = true;

    void Fade(FadeSettings s);
    void OnCreate() override;

private:
    engine::Routine FadeRoutine(FadeSettings s);

    static inline engine::Ref<UIFader> _instance;
};
