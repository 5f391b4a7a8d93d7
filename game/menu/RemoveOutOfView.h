#pragma once
// Removes its object once the tracked part (a falling figure's torso) is below the view, or
// after a longest lifetime, so a figure caught somewhere never stays for good.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

class RemoveOutOfView : public engine::Component {
public:
    engine::Ref<engine::SceneObject> tracked;  // none: the object itself
    float minY = -20;         // world y of the bottom of the view, with a margin
    float maxLifetime = 30;   // seconds of game time

    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("tracked", &RemoveOutOfView::tracked)
            .Add("minY", &RemoveOutOfView::minY)
            .Add("maxLifetime", &RemoveOutOfView::maxLifetime);
    }

private:
    float age = 0;
};
