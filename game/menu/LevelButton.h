#pragma once
// One level of a level-select panel: locked (a lock), unlocked (its number) or completed (its
// number and a mark). A click reports to the panel of its mode.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/LevelInfo.h"

class ParkourModeMenu;
class KillerModeMenu;

class LevelButton : public engine::Component {
public:
    LevelType type = LevelType::parkour;
    engine::Ref<ParkourModeMenu> parkourModeMenu;
    engine::Ref<KillerModeMenu> killerModeMenu;
    int32_t id = 0;
    engine::Ref<engine::Image> lockImage;
    engine::Ref<engine::Text> levelNumberText;
    engine::Ref<engine::SceneObject> levelCompletedGroup;

    LevelButtonProgress progress() const { return _progress; }
    // Shows the state; writing the state already shown does nothing.
    void progress(LevelButtonProgress value);
    void SetLocked();
    void SetUnlocked();
    void SetCompleted();
    void Click();

    void OnCreate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("type", &LevelButton::type)
            .Add("parkourModeMenu", &LevelButton::parkourModeMenu)
            .Add("killerModeMenu", &LevelButton::killerModeMenu)
            .Add("id", &LevelButton::id)
            .Add("lockImage", &LevelButton::lockImage)
            .Add("levelNumberText", &LevelButton::levelNumberText)
            .Add("levelCompletedGroup", &LevelButton::levelCompletedGroup);
        f.Message("Click", &LevelButton::Click);
    }

private:
    // Buttons start locked without being drawn: their authored look is the locked one.
    LevelButtonProgress _progress = LevelButtonProgress::locked;
    void Show(bool locked, bool completed);
};
