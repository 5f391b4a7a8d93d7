#pragma once
// A circular saw: its looping sound follows the effects volume. Blade motion and collider are
// scene content.
#include "engine/core/Registry.h"

class CircularSaw : public engine::Component {
public:
    float startVolume = 1;  // the saw sound's authored volume

    void OnStart() override;
};
