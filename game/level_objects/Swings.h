#pragma once
// A swing: rigid pieces that stay frozen until a hand grabs one, then swing freely; the level
// reset freezes them again where they were authored.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/ui/UIAction.h"
#include "game/core/ILevelResetable.h"
#include "game/ragdoll/TransformInfo.h"

namespace engine {
class Rigidbody;
}

class Swings : public engine::Component, public ILevelResetable {
public:
    std::vector<engine::Ref<engine::Rigidbody>> swingsPieces;
    std::vector<engine::UIAction> onActivateEvent;
    std::vector<TransformInfo> swingsPiecesInfo;

    void ActivateSwings(bool activate);
    void LevelReset() override;
    // Meant for a swing's onActivateEvent: a wide camera shot while the figure swings.
    void ActivateCameraViewOnParkourLevel9();

    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("swingsPieces", &Swings::swingsPieces).Add("onActivateEvent", &Swings::onActivateEvent);
        f.Message("ActivateCameraViewOnParkourLevel9", &Swings::ActivateCameraViewOnParkourLevel9);
    }
};
