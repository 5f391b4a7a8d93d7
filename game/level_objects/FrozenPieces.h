#pragma once
// The pieces of ropes and swings: snapshots of their start transforms, switching them between
// frozen (kinematic) and simulated, and freezing them back at their snapshots.
#include <vector>

#include "engine/core/Object.h"
#include "game/ragdoll/TransformInfo.h"

namespace engine {
class Rigidbody;
}

std::vector<TransformInfo> SnapshotPieces(const std::vector<engine::Ref<engine::Rigidbody>>& pieces);
void SetPiecesKinematic(const std::vector<engine::Ref<engine::Rigidbody>>& pieces, bool kinematic);
// Kinematic, at rest, at the saved local transforms.
void FreezeAt(const std::vector<engine::Ref<engine::Rigidbody>>& pieces, const std::vector<TransformInfo>& saved);
