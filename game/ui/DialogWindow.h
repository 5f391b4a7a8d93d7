#pragma once
// The modal message window: a text and a row of one or more buttons, each with its own label,
// colours and action. It fades in when set and out when a button is clicked.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"
#include "game/ui/BackKeyClaim.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/IUIFadable.h"
#include "game/ui/VBS.h"

class DialogWindowsController;

class DialogWindow : public engine::Component, public IUIFadable, public ICloseEventHandler {
public:
    engine::Ref<DialogWindowsController> dwc;
    std::vector<VariantButton> buttons;
    engine::Ref<engine::Text> dialogText;
    engine::Ref<engine::SceneObject> buttonsRoot;
    engine::Ref<engine::SceneObject> dialogWindow;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;

    void SetWindow(const std::string& _text, int buttonsCount, const std::vector<VBS>& vbs);
    void HideWindow();
    void FadeAlpha(bool inOrOut) override;
    // The back key answers with the first button: "No", or the only one.
    void CloseEvent() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("dwc", &DialogWindow::dwc)
            .Add("dialogText", &DialogWindow::dialogText)
            .Add("buttonsRoot", &DialogWindow::buttonsRoot)
            .Add("dialogWindow", &DialogWindow::dialogWindow)
            .Add("fadeExceptions", &DialogWindow::fadeExceptions);
    }

private:
    // The dialog is on top of the back key's order while it is open.
    BackKeyClaim backKey;
    void OnButtonClicked(const std::function<void()>& action);
};
