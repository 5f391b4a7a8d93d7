/*
 * Opens one shared message window and answers it. SetWindow takes the back key, builds a fresh row
 * of buttons from the controller's template for that count, and binds each to its action. A click
 * and the back key both end in HideWindow, which removes the row and returns the key.
 */
#include "game/ui/DialogWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SceneLoader.h"
#include "game/camera_sound/SoundManager.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/PanelFade.h"

void DialogWindow::SetWindow(const std::string& _text, int buttonsCount, const std::vector<VBS>& vbs) {
    SoundManager::PlaySound(SoundManager::wooshSoundPreset());
    FadeAlpha(true);
    backKey.Take(this);
    if (dialogText) dialogText->text = _text;
    buttons.clear();
    // The window is already showing here; with no row, buttons stays empty and CloseEvent falls
    // back to HideWindow.
    if (!dwc || buttonsCount < 1 || buttonsCount > static_cast<int>(dwc->buttonsGroups.size()) || !buttonsRoot) {
        engine::Log::Error("Dialog window has no row of " + std::to_string(buttonsCount) + " buttons");
        return;
    }
    engine::SceneObject* row = engine::SceneBuilder::Instantiate(dwc->buttonsGroups[buttonsCount - 1], buttonsRoot.get());
    if (!row) return;
    for (int i = 0; i < buttonsCount && i < static_cast<int>(row->Children().size()); ++i) {
        engine::SceneObject& child = *row->Children()[i];
        VariantButton variant{child.GetComponent<engine::Button>(), child.GetComponentInChildren<engine::Text>(true),
                              child.GetComponent<engine::Image>()};
        buttons.push_back(variant);
        // Buttons beyond the end of vbs get a default VBS instead of reading past it.
        VBS described = i < static_cast<int>(vbs.size()) ? vbs[i] : VBS{};
        if (variant.button)
            variant.button->onClick.AddListener([this, action = described.onClick] { OnButtonClicked(action); });
        if (variant.buttonText) {
            variant.buttonText->text = described.buttonText;
            variant.buttonText->color = described.textColor;
        }
        if (variant.buttonImage) variant.buttonImage->color = described.buttonColor;
    }
}

void DialogWindow::OnButtonClicked(const std::function<void()>& action) {
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    // Closing comes first so that an action may open this same window again without the close then
    // fading it out.
    HideWindow();
    if (action) action();
}

void DialogWindow::HideWindow() {
    if (buttonsRoot && !buttonsRoot->Children().empty()) engine::Destroy(buttonsRoot->Children().front().get());
    backKey.GiveBack(this);
    FadeAlpha(false);
}

void DialogWindow::CloseEvent() {
    if (!buttons.empty() && buttons.front().button) buttons.front().button->onClick.Invoke();
    else HideWindow();
}

void DialogWindow::FadeAlpha(bool inOrOut) { FadePanel(dialogWindow.get(), inOrOut, 0.2f, 0.3f, fadeExceptions); }
