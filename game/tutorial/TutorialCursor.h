#pragma once
// The tutorial's pointer picture in four forms (grab, click, hand, point): one form shows at a
// time. The tutorial shows and hides the cursor's own object.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

class TutorialCursor : public engine::Component {
public:
    engine::Ref<engine::SceneObject> grabCursor, clickCursor, handCursor, pointCursor;

    void SetGrabCursor() { Show(grabCursor.get()); }
    void SetClickCursor() { Show(clickCursor.get()); }
    void SetHandCursor() { Show(handCursor.get()); }
    void SetPointCursor() { Show(pointCursor.get()); }
    void SetNullCursor() { Show(nullptr); }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("grabCursor", &TutorialCursor::grabCursor)
            .Add("clickCursor", &TutorialCursor::clickCursor)
            .Add("handCursor", &TutorialCursor::handCursor)
            .Add("pointCursor", &TutorialCursor::pointCursor);
    }

private:
    // Shows `form` (none for null) and hides the other three.
    void Show(engine::SceneObject* form);
};
