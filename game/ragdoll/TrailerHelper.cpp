/*
 * Binds the skin parade to the start-running event for as long as the object exists, and lets a
 * key trigger that run by hand. The parade is a routine that waits between presets, so it spreads
 * over many frames.
 */
#include "game/ragdoll/TrailerHelper.h"

#include "engine/render/Input.h"
#include "game/core/GameEvents.h"
#include "game/ragdoll/PlayerController.h"

std::vector<std::string> TrailerHelper::stunts() {
    return {"stretch", "frontflip", "star", "elbows_back", "butterfly", "butterfly_2",
            "backflip", "superman", "ninja", "leg_grab", "twerk"};
}

void TrailerHelper::OnCreate() {
    GameEvents::RegisterEvent(GameActionInvoker(GameEventUID::trailerStartChangeSkin, GameEvent::startRunning,
                                                GameAction::Bind(this, &TrailerHelper::StartChangeSkin)));
}

void TrailerHelper::OnDestroy() { GameEvents::UnregisterEvent(GameEventUID::trailerStartChangeSkin); }

void TrailerHelper::OnUpdate() {
    if (engine::Input::GetKeyDown(engine::Key::Keypad9) && playerController) playerController->StartRunning();
}

void TrailerHelper::StartChangeSkin() { engine::StartRoutine(this, changeSkin()); }

engine::Routine TrailerHelper::changeSkin() {
    // By the waits alone, preset 0 comes 1.57 seconds after the start and preset 12 at about 2.41.
    co_await engine::WaitSeconds{changeSkinDelay};
    for (int32_t k = 0; k < paradePresets; ++k) {
        co_await engine::WaitSeconds{changeSkinStep};
        // Checked on each pass, since the player may disappear during a wait.
        if (playerController) playerController->LoadStickmanAnimationSkinPreset(k);
    }
}
