/*
 * Passes messages on to the scene's dialog window, or logs them when none is set. Each frame it
 * also polls the preferences for a failed save and reports it through the default error window.
 */
#include "game/ui/DialogWindowsController.h"

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"

void DialogWindowsController::OnCreate() { instance = this; }

void DialogWindowsController::OnUpdate() {
    if (engine::Preferences::TakeSaveFailureNotice()) {
        CreateDefaultErrorWindow("Your progress could not be saved. Free some space on the device and try again.");
    }
}

void DialogWindowsController::CreateWindow(const std::string& window_text, int buttons_Count,
                                           const std::vector<VBS>& vbses) {
    if (!currentWindow) {
        engine::Log::Error("No dialog window for: " + window_text);
        return;
    }
    currentWindow->SetWindow(window_text, buttons_Count, vbses);
}

void DialogWindowsController::CreateDefaultErrorWindow(const std::string& window_text) {
    // With a null action the button just closes the window.
    CreateWindow(window_text, 1, {VBS{nullptr, "OK", standartTextColor, standartButtonColor}});
}
