/*
 * Turns one direction flag into a full set of fade settings for the shared UIFader: it picks both
 * alpha ends, the duration and whether the root is activated. A null root is logged and skipped.
 */
#include "game/ui/PanelFade.h"

#include "engine/core/Log.h"
#include "game/ui/UIFader.h"

void FadePanel(engine::SceneObject* root, bool inOrOut, float inTime, float outTime,
               const std::vector<engine::Ref<engine::CanvasRenderer>>& exceptions) {
    if (!root) {
        engine::Log::Warning("A panel fade has no panel");
        return;
    }
    FadeSettings s;
    s.fadeGroupRoot = root;
    s.startAlpha = inOrOut ? 0.0f : 1.0f;
    s.endAlpha = inOrOut ? 1.0f : 0.0f;
    s.fadeTime = inOrOut ? inTime : outTime;
    s.fadeExceptions = exceptions;
    s.activateRoot = inOrOut;
    UIFader::instance()->Fade(s);
}
