#include "game/level_objects/Swings.h"

#include "game/camera_sound/CameraFollow.h"
#include "game/level_objects/FrozenPieces.h"

void Swings::OnStart() { swingsPiecesInfo = SnapshotPieces(swingsPieces); }

// The event is raised once per piece, on activation and deactivation alike: its one handler in
// the game (a camera shot) ignores repeats.
void Swings::ActivateSwings(bool activate) {
    for (const auto& piece : swingsPieces) {
        SetPiecesKinematic({piece}, !activate);
        engine::InvokeAll(onActivateEvent);
    }
}

void Swings::LevelReset() { FreezeAt(swingsPieces, swingsPiecesInfo); }

void Swings::ActivateCameraViewOnParkourLevel9() {
    CameraFollow* camera = CameraFollow::instance.get();
    if (!camera) return;
    TempFollowSettings shot;
    shot.target = camera->target();
    shot.delayBeforeFollow = 0;
    shot.inTransitionTime = 2;
    shot.followTime = 5;
    shot.outTransitionTime = 2;
    shot.targetCamSize = 20;
    shot.offset = camera->followOffset;
    camera->TempFollow(shot);
}
