#pragma once
// The content of one mode's end-of-level menu: win and lose groups, the reward, the
// first-pass label and the three ways on. A win pays the reward into the balance.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class GameEndPanel : public engine::Component {
public:
    engine::Ref<engine::SceneObject> winGroup;
    engine::Ref<engine::SceneObject> looseGroup;
    engine::Ref<engine::SceneObject> nextLevelWinButton;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::SceneObject> firstPassLabel;

    void Initialize(int32_t reward, bool firstPass);

    void NextLevel();
    void Menu();
    void RestartLevel();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("winGroup", &GameEndPanel::winGroup)
            .Add("looseGroup", &GameEndPanel::looseGroup)
            .Add("nextLevelWinButton", &GameEndPanel::nextLevelWinButton)
            .Add("rewardText", &GameEndPanel::rewardText)
            .Add("firstPassLabel", &GameEndPanel::firstPassLabel);
        f.Message("NextLevel", &GameEndPanel::NextLevel)
            .Message("Menu", &GameEndPanel::Menu)
            .Message("RestartLevel", &GameEndPanel::RestartLevel);
    }
};
