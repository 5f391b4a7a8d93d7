#pragma once
// The hold-to-charge start button: while held its bar swings between empty and full; on
// release the value snaps to the grid in the direction of the swing, settles there and goes
// to the HUD as the jump strength.
#include <cstdint>

#include "engine/anim/Gradient.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "game/core/ILevelResetable.h"
#include "game/ui/ClickableButton.h"

class StartButton : public Stunts::ClickableButton, public ILevelResetable {
public:
    enum class StartButtonState : int32_t { none = 0, pressed = 1, released = 2 };

    StartButtonState state = StartButtonState::none;
    engine::Ref<engine::Image> progressImage;
    engine::Gradient progressGradient;
    float speed = 3;  // radians of phase per second of game time
    float unclampedProgress = 0;
    float precision = 0.05f;
    engine::RoutineHandle showButtonRoutine;
    bool canStart = true;

    // The shown value of phase u: 0 at u = 0, 1 at u = pi, back to 0 at 2 pi.
    static float Progress(float u);
    // The released value snapped to the grid: up when rising, down when falling, within 0..1.
    static float SnapProgress(float u, float precision);

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnUpdate() override;
    void LevelReset() override;

    void Show(bool show);
    void SubmitProgress();
    void LerpProgessToRoundValue(float currentProgress, float targetProgress);
    void ShowProgress(float _progress);

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("progressImage", &StartButton::progressImage)
            .Add("progressGradient", &StartButton::progressGradient)
            .Add("speed", &StartButton::speed)
            .Add("precision", &StartButton::precision)
            .Add("canStart", &StartButton::canStart);
    }

private:
    engine::Routine lerpProgress(float currentProgress, float targetProgress);
    engine::Routine hideLater(float delay);
};
