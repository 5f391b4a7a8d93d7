/*
 * Ties one inventory slot to an icon and a tap action. OnCreate reads the slot's stunt name from
 * the preferences and hands it to the setter, which keeps name and picture in step. ActivateStunt
 * works from the kept name, and the game state decides whether a tap performs the stunt or offers
 * it as the default; in other states a tap does nothing.
 */
#include "game/ui/StuntHotkeyButton.h"

#include "engine/io/Preferences.h"
#include "game/core/GameController.h"
#include "game/ragdoll/PlayerController.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/GameCanvas.h"

using engine::Preferences;

namespace {
const char* const iconsSheet = "StuntsIcons/stunts_atlas";
}

void StuntHotkeyButton::OnCreate() {
    button = sceneObject().GetComponent<engine::Button>();
    stuntIconsResources = engine::AssetLoader<engine::SpriteSheet>::Load(iconsSheet);
    // Runs after the sheet is loaded, since the setter looks the icon up in it. Slot 2 reads the
    // key "inventory_2".
    stuntName(engine::Preferences::GetString("inventory_" + std::to_string(slotID), ""));
}

void StuntHotkeyButton::stuntName(const std::string& name) {
    _stuntName = name;
    if (!stuntImage) return;
    if (name.empty()) {
        stuntImage->sprite = nullptr;
        stuntImage->color = engine::Color{0, 0, 0, 0};
    } else {
        stuntImage->sprite = GetSpriteFromResources(name);
        stuntImage->color = engine::Color{1, 1, 1, 1};
    }
}

std::shared_ptr<engine::Sprite> StuntHotkeyButton::GetSpriteFromResources(const std::string& stunt) const {
    return stuntIconsResources ? stuntIconsResources->Find(stunt) : nullptr;
}

void StuntHotkeyButton::ActivateStunt() {
    if (!GameController::instance) return;
    GameState state = GameController::instance->gameState;
    if (state == GameState::main && !_stuntName.empty() && PlayerController::instance) {
        PlayerController::instance->ActivateStunt(_stuntName);
        if (TutorialManager::instance) TutorialManager::instance->OnActivateStunt();
    } else if (state == GameState::beforeStart && GameCanvas::instance) {
        // An empty name is passed on here too, unlike in the main state.
        GameCanvas::instance->SetDefaultStunt(_stuntName, this);
        // The stunt now chosen: a second tap on the default one clears it.
        if (TutorialManager::instance) TutorialManager::instance->OnSetDefaultStunt(Preferences::GetString("default_stunt", ""));
    }
}
