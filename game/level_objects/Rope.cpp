/*
 * Collects the rope's pieces at start, grades their masses and records their transforms, so that
 * the rope can be released and later frozen back. OnStart must fill ropePieces first, since the
 * grading and the snapshot both go by its indices. ActivateRope and LevelReset then switch the
 * pieces between simulated and frozen.
 */
#include "game/level_objects/Rope.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/level_objects/FrozenPieces.h"

void Rope::OnStart() {
    ropePieces.clear();
    std::vector<engine::Transform*> children = transform().Children();
    for (size_t i = 1; i < children.size(); ++i) {
        auto* body = children[i]->Owner().GetComponent<engine::Rigidbody>();
        if (!body) engine::Log::Warning("Rope '" + sceneObject().name + "': piece '" + children[i]->Owner().name +
                                        "' has no rigid body");
        // A child without a body is stored as null, which keeps its place in the grading; later
        // steps skip it.
        ropePieces.push_back(body);
    }
    if (ropePieces.empty())
        engine::Log::Warning("Rope '" + sceneObject().name + "' has no pieces: it can not be grabbed into motion");
    ConfigureRopeMass();
    ropePiecesInfo = SnapshotPieces(ropePieces);
}

void Rope::ConfigureRopeMass() {
    float n = static_cast<float>(ropePieces.size());
    for (size_t i = 0; i < ropePieces.size(); ++i) {
        if (!ropePieces[i]) continue;
        // With 4 pieces the curve is read at 0, 0.25, 0.5 and 0.75. An empty rope never enters the
        // loop, so n is not zero here.
        float graded = std::clamp(massCurve.Evaluate(static_cast<float>(i) / n), 0.0f, 1.0f);
        ropePieces[i]->mass = minMaxPiecesMass.x + (minMaxPiecesMass.y - minMaxPiecesMass.x) * graded;
    }
}

void Rope::ActivateRope() {
    if (activated) return;
    activated = true;
    SetPiecesKinematic(ropePieces, false);
}

void Rope::LevelReset() {
    if (!useLevelReset) return;
    activated = false;
    FreezeAt(ropePieces, ropePiecesInfo);
}
