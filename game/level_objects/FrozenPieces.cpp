/*
 * Saves, releases and freezes lists of rigid pieces, matching pieces to saved transforms by index.
 */
#include "game/level_objects/FrozenPieces.h"

#include "engine/physics/Rigidbody.h"

std::vector<TransformInfo> SnapshotPieces(const std::vector<engine::Ref<engine::Rigidbody>>& pieces) {
    std::vector<TransformInfo> infos;
    // A null piece still gets a default entry, so that an index means the same piece in both
    // lists.
    for (const auto& piece : pieces) infos.push_back(piece ? TransformInfo(piece->transform()) : TransformInfo());
    return infos;
}

void SetPiecesKinematic(const std::vector<engine::Ref<engine::Rigidbody>>& pieces, bool kinematic) {
    for (const auto& piece : pieces)
        if (piece) {
            piece->isKinematic = kinematic;
            piece->WakeUp();
        }
}

void FreezeAt(const std::vector<engine::Ref<engine::Rigidbody>>& pieces, const std::vector<TransformInfo>& saved) {
    // Stops at the end of the shorter list, so a piece without a snapshot is left as it is, not
    // frozen.
    for (size_t i = 0; i < pieces.size() && i < saved.size(); ++i) {
        engine::Rigidbody* piece = pieces[i].get();
        if (!piece) continue;
        piece->isKinematic = true;
        piece->SetVelocity(glm::vec3(0));
        piece->SetAngularVelocity(glm::vec3(0));
        saved[i].Apply(piece->transform());
    }
}
