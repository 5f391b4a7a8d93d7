#pragma once
// A level-select panel of one mode: a button per level of that mode in the build list
// ("ParkourLevel_0", "ParkourLevel_1", ... up to the first gap), their states from the stored
// progress, the progress line, and the start of a level. ParkourModeMenu and KillerModeMenu are
// its two modes.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"
#include "game/menu/LevelButton.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/IUIFadable.h"

class MainMenuCanvas;

class LevelModeMenu : public engine::Component, public ICloseEventHandler, public IUIFadable {
public:
    engine::Ref<MainMenuCanvas> mainCanvas;
    std::vector<engine::Ref<LevelButton>> levelButtons;  // index = level index
    engine::Ref<engine::Text> infoText;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;
    // The buttons are made from this template under buttonsRoot, in rows of `columns`.
    engine::TemplateRef levelButtonTemplate;
    engine::Ref<engine::SceneObject> buttonsRoot;
    int32_t columns = 5;
    glm::vec2 cellSize{200, 200};

    int32_t levelsCount() const { return static_cast<int32_t>(levelButtons.size()); }
    // Levels completed in an unbroken run from level 0.
    int32_t lastCompletedLevel() const;

    // Makes one button per level of the build list (once).
    void BuildButtons();
    void UpdateInfo();
    void LevelClick(int32_t id);
    void GotoLevel(int32_t id);
    void Close();
    void CloseEvent() override;
    void FadeAlpha(bool inOrOut) override;

    void OnCreate() override;
    void OnEnable() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("mainCanvas", &LevelModeMenu::mainCanvas)
            .Add("levelButtons", &LevelModeMenu::levelButtons)
            .Add("infoText", &LevelModeMenu::infoText)
            .Add("fadeExceptions", &LevelModeMenu::fadeExceptions)
            .Add("levelButtonTemplate", &LevelModeMenu::levelButtonTemplate)
            .Add("buttonsRoot", &LevelModeMenu::buttonsRoot)
            .Add("columns", &LevelModeMenu::columns)
            .Add("cellSize", &LevelModeMenu::cellSize);
        f.Message("Close", &LevelModeMenu::Close).Message("LevelClick", &LevelModeMenu::LevelClick);
    }

protected:
    struct Mode {
        LevelType type;
        const char* progressPrefix;  // "parkourLevelProgress_"
        const char* scenePrefix;     // "ParkourLevel_"
        const char* currentLevelPrefix;  // "Parkour_"
        const char* title;           // "Parkour Mode ("
    };
    virtual const Mode& mode() const = 0;

private:
    void PlaceButton(LevelButton& button, int32_t index, int32_t count) const;
    bool built = false;
};

class ParkourModeMenu : public LevelModeMenu {
protected:
    const Mode& mode() const override;
};

class KillerModeMenu : public LevelModeMenu {
protected:
    const Mode& mode() const override;
};
