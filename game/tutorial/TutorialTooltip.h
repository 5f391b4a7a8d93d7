#pragma once
// A callout line from a tooltip to the thing it explains: every frame the line starts at its
// anchored position, turns towards the dot and stretches to reach it, at any screen size.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

class TutorialTooltip : public engine::Component {
public:
    engine::Ref<engine::RectTransform> targetStick;   // drawn along its +x from its pivot
    engine::Ref<engine::RectTransform> targetCircle;  // the dot at the far end
    glm::vec2 targetStickAnchoredPosition{0};
    glm::vec2 targetStickConnectedAnchor{0};
    engine::Ref<engine::RectTransform> anchorRect, targetRect;  // for the author; the layout ignores them
    float worldToUILengthTransform = 1;

    void OnLateUpdate() override;
    void Layout();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("targetStick", &TutorialTooltip::targetStick)
            .Add("targetCircle", &TutorialTooltip::targetCircle)
            .Add("targetStickAnchoredPosition", &TutorialTooltip::targetStickAnchoredPosition)
            .Add("targetStickConnectedAnchor", &TutorialTooltip::targetStickConnectedAnchor)
            .Add("anchorRect", &TutorialTooltip::anchorRect)
            .Add("targetRect", &TutorialTooltip::targetRect)
            .Add("worldToUILengthTransform", &TutorialTooltip::worldToUILengthTransform);
    }
};
