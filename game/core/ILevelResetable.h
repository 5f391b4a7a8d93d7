#pragma once
// Puts an object back to its state at level start without reloading the scene.
class ILevelResetable {
public:
    virtual ~ILevelResetable() = default;
    virtual void LevelReset() = 0;
};
