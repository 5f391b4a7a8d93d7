/*
 * Switches the cursor's pictures by comparing each one with the wanted object.
 */
#include "game/tutorial/TutorialCursor.h"

#include "engine/core/SceneObject.h"

void TutorialCursor::Show(engine::SceneObject* form) {
    for (const auto& each : {grabCursor, clickCursor, handCursor, pointCursor})
        if (each) each->SetActive(each.get() == form);
}
