#pragma once
// A recording aid for promotional footage: keypad 9 starts the figure's run without the start
// button, and each run start parades the first thirteen outfit presets on the running figure.
// Only recording scenes carry it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

class PlayerController;

class TrailerHelper : public engine::Component {
public:
    static constexpr float changeSkinDelay = 1.5f;
    static constexpr float changeSkinStep = 0.07f;
    static constexpr int32_t paradePresets = 13;

    engine::Ref<PlayerController> playerController;

    // Every stunt pose but "rock" and "weak_0", for the operator's reference.
    static std::vector<std::string> stunts();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void StartChangeSkin();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("playerController", &TrailerHelper::playerController);
    }

private:
    engine::Routine changeSkin();
};
