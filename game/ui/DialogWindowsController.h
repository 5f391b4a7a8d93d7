#pragma once
// The scene's dialog service: opens its window with a message and buttons, or the default
// error window with one "OK".
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/ui/DialogWindow.h"

class DialogWindowsController : public engine::Component {
public:
    static inline engine::Ref<DialogWindowsController> instance;

    engine::Ref<DialogWindow> currentWindow;
    std::vector<engine::TemplateRef> buttonsGroups;  // entry k: a row of k + 1 buttons
    engine::Color standartButtonColor;
    engine::Color standartTextColor;

    void CreateWindow(const std::string& window_text, int buttons_Count, const std::vector<VBS>& vbses);
    void CreateDefaultErrorWindow(const std::string& window_text);

    void OnCreate() override;
    // Tells the player once when progress could not be saved (a full disk, a locked folder).
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("currentWindow", &DialogWindowsController::currentWindow)
            .Add("buttonsGroups", &DialogWindowsController::buttonsGroups)
            .Add("standartButtonColor", &DialogWindowsController::standartButtonColor)
            .Add("standartTextColor", &DialogWindowsController::standartTextColor);
    }
};
