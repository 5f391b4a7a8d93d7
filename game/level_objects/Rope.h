#pragma once
// A chain of rigid pieces (the children after the first, which is the fixed anchor) that hangs
// frozen until a hand grabs it, then swings freely. Piece masses are graded along the rope by a
// curve. The level reset freezes it again where it was authored.
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Registry.h"
#include "game/core/ILevelResetable.h"
#include "game/ragdoll/TransformInfo.h"

namespace engine {
class Rigidbody;
}

class Rope : public engine::Component, public ILevelResetable {
public:
    std::vector<engine::Ref<engine::Rigidbody>> ropePieces;
    bool activated = false;
    bool useLevelReset = true;
    glm::vec2 minMaxPiecesMass{1, 1};
    engine::AnimationCurve massCurve;
    std::vector<TransformInfo> ropePiecesInfo;

    void ActivateRope();
    void LevelReset() override;
    void ConfigureRopeMass();

    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("useLevelReset", &Rope::useLevelReset).Add("minMaxPiecesMass", &Rope::minMaxPiecesMass);
        f.Add("massCurve", &Rope::massCurve);
    }
};
