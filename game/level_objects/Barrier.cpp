/*
 * Builds a guide grid for a rectangle and draws it through the debug overlay. OnEnable registers a
 * drawer that captures this, and OnDisable removes it, so that the callback does not run on a
 * disabled component. Each draw reads the transform afresh, turns the local segments from
 * GridLines and moves them to world space.
 */
#include "game/level_objects/Barrier.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/DebugOverlay.h"

std::vector<std::pair<glm::vec2, glm::vec2>> Barrier::GridLines(float sx, float sy) {
    // Halves round to even, as the grid was designed with.
    int nH = static_cast<int>(std::nearbyint(sx * linesPerMeterH));
    // A height of 6 at 0.75 lines per metre gives 4.5, rounded to 4, so the lines lie at y = -3,
    // -1.5, 0 and 1.5.
    int nV = static_cast<int>(std::nearbyint(sy * linesPerMeterV));
    std::vector<std::pair<glm::vec2, glm::vec2>> lines;
    for (int i = 0; i < nH; ++i) {
        float x = (static_cast<float>(i) / nH - 0.5f) * sx;
        lines.push_back({{x, -0.5f * sy}, {x, 0.5f * sy}});
    }
    for (int i = 0; i < nV; ++i) {
        float y = (static_cast<float>(i) / nV - 0.5f) * sy;
        lines.push_back({{-0.5f * sx, y}, {0.5f * sx, y}});
    }
    // The outline supplies the far edges, which the loops stop short of, and is added even when
    // both counts are zero.
    glm::vec2 a{-0.5f * sx, -0.5f * sy}, b{0.5f * sx, -0.5f * sy}, c{0.5f * sx, 0.5f * sy}, d{-0.5f * sx, 0.5f * sy};
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}}) lines.push_back({from, to});
    return lines;
}

void Barrier::OnEnable() {
    auto* overlay = engine::Engine::Current().GetSystem<engine::DebugOverlay>();
    if (!overlay) return;
    drawer = overlay->AddDrawer([this](engine::DebugDraw& draw) {
        glm::vec3 scale = transform().LossyScale();
        float angle = glm::radians(transform().Angle());
        glm::vec2 centre(transform().Position());
        // glm takes matrices column by column, so this is a counter-clockwise turn.
        glm::mat2 turn{{std::cos(angle), std::sin(angle)}, {-std::sin(angle), std::cos(angle)}};
        for (auto [from, to] : GridLines(scale.x, scale.y))
            draw.Line(centre + turn * from, centre + turn * to, engine::Color{1, 0, 0, 1});
    });
}

void Barrier::OnDisable() {
    auto* overlay = engine::Engine::Current().GetSystem<engine::DebugOverlay>();
    if (overlay && drawer) overlay->RemoveDrawer(drawer);
    drawer = 0;
}
