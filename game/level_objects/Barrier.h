#pragma once
// A barrier: its collider is its game behaviour; in the debug overlay it shows a guide grid
// over its rectangle (world scale x by y, centred on it, turned with it).
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Registry.h"

class Barrier : public engine::Component {
public:
    static inline float linesPerMeterH = 0.75f;
    static inline float linesPerMeterV = 0.75f;

    // The grid's segments in the barrier's local space (unit rectangle scaled by sx, sy).
    static std::vector<std::pair<glm::vec2, glm::vec2>> GridLines(float sx, float sy);

    void OnEnable() override;
    void OnDisable() override;

private:
    int drawer = 0;
};
