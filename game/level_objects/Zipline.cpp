#include "game/level_objects/Zipline.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SliderJoint.h"
#include "game/level_objects/ZiplineAnchor.h"

namespace {

engine::Rigidbody* BodyOf(engine::Component* component) {
    return component ? component->sceneObject().GetComponent<engine::Rigidbody>() : nullptr;
}
engine::Rigidbody* BodyOf(engine::SceneObject* object) {
    return object ? object->GetComponent<engine::Rigidbody>() : nullptr;
}

}  // namespace

// Before the walker's slider is enabled (children enter after their parent): the slider slides
// along the walker's own x axis and rests in its angle, so a walker left at its template's
// angle would run beside a cable drawn at another one and miss the hand-over.
void Zipline::OnCreate() {
    if (anchors.size() < 2 || !anchors[0] || !ziplineWalker || !ziplineHandle) return;
    PutWalkerOnFirstSegment(ziplineHandle->transform.Rotation());
}

void Zipline::OnStart() {
    if (ziplineHandle) startHandleRotation = ziplineHandle->transform.Rotation();
    if (anchors.size() < 2)
        engine::Log::Warning("Zipline '" + sceneObject().name + "' has " + std::to_string(anchors.size()) +
                             " anchor(s): a cable needs two, the walker stays where it is");
    if (!ziplineWalker || !ziplineHandle)
        engine::Log::Warning("Zipline '" + sceneObject().name + "' has no walker or no handle");
}

void Zipline::SetKinematic(bool kinematic) {
    for (engine::Rigidbody* body : {BodyOf(ziplineWalker.get()), BodyOf(ziplineHandle.get())}) {
        if (!body) continue;
        body->isKinematic = kinematic;
        if (kinematic) {
            body->SetVelocity(glm::vec3(0));
            body->SetAngularVelocity(glm::vec3(0));
        }
        body->WakeUp();
    }
}

void Zipline::ActiveZipline() {
    if (anchors.size() < 2) return;
    currentBlockAnchor = anchors[0];
    SetKinematic(false);
}

void Zipline::OnFixedUpdate() {
    for (size_t i = 0; i < anchors.size(); ++i)
        if (anchors[i]) anchors[i]->CheckZiplineWalker();
}

// The walker `ziplineWalkerStartProgress` m along the first segment, turned to it; the handle
// hangs from it as before, in that rotation.
void Zipline::PutWalkerOnFirstSegment(const glm::quat& handleRotation) {
    ZiplineAnchor& first = *anchors[0];
    engine::Transform& walker = ziplineWalker->transform();
    engine::Transform& handle = ziplineHandle->transform;
    handle.SetParent(&walker, true);
    glm::quat segment = first.ziplineRope ? first.ziplineRope->transform.Rotation() : first.ziplineDirection;
    walker.SetPosition(first.transform().Position() + segment * glm::vec3(1, 0, 0) * ziplineWalkerStartProgress);
    walker.SetRotation(segment);
    handle.SetParent(&transform(), true);
    handle.SetRotation(handleRotation);
}

void Zipline::LevelReset() {
    if (anchors.empty() || !anchors[0] || !ziplineWalker || !ziplineHandle) return;
    ZiplineAnchor& first = *anchors[0];
    currentBlockAnchor = &first;
    SetKinematic(true);
    PutWalkerOnFirstSegment(startHandleRotation);
    ziplineWalker->connectedBody = BodyOf(&first);
    ziplineWalker->connectedAnchor = glm::vec3(0);
    for (auto& anchor : anchors) {
        if (!anchor) continue;
        // A hand-over's delayed solidifying must not land after the reset.
        engine::StopAllRoutines(anchor.get());
        if (anchor->IsMiddle() && anchor->anchorCollider) anchor->anchorCollider->isTrigger = true;
    }
}
