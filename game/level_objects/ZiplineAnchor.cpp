/*
 * Passes a sliding walker from one cable segment to the next. Zipline calls CheckZiplineWalker on
 * its anchors every fixed step; a walker close enough leads to SwitchToNextAnchor, which turns it
 * to this anchor's segment, joins it to this body and redirects its speed. The root's
 * currentBlockAnchor, shared by the anchors, keeps the hand-overs in order.
 */
#include "game/level_objects/ZiplineAnchor.h"

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SliderJoint.h"
#include "game/level_objects/Zipline.h"

void ZiplineAnchor::OnStart() { ConfigureAnchor(); }

void ZiplineAnchor::ConfigureAnchor() {
    if (IsMiddle() && anchorCollider) anchorCollider->isTrigger = true;
}

void ZiplineAnchor::CheckZiplineWalker() {
    if (!ziplineWalker) return;
    glm::vec3 offset = ziplineWalker->transform().Position() - transform().Position();
    // Compares squares, 0.09 being 0.3 * 0.3, in x and y only: a difference in z does not count.
    if (glm::dot(glm::vec2(offset), glm::vec2(offset)) <= 0.09f) SwitchToNextAnchor();
}

void ZiplineAnchor::SwitchToNextAnchor() {
    float now = static_cast<float>(engine::Time::GameTime());
    if (now <= lastSwitchTime + switchTimeDelay) return;
    // Stamped before the checks below, so a refused attempt also starts the delay: after one at 10
    // s, the next gets through only past 11.5 s.
    lastSwitchTime = now;
    // Only forward, one anchor at a time. The last anchor has no segment to hand over to: its
    // solid collider stops the walker (handed over, the walker would sit inside it and slide on
    // past the cable's end).
    if (!IsMiddle() || !ziplineRoot || ziplineRoot->currentBlockAnchor.get() != prevNeighbour.get()) return;
    if (!ziplineWalker) return;
    ziplineRoot->currentBlockAnchor = this;
    auto* walker = ziplineWalker->sceneObject().GetComponent<engine::Rigidbody>();
    ziplineWalker->transform().SetRotation(ziplineDirection);
    glm::vec3 here = transform().Position();
    if (walker) walker->MovePosition(here);
    ziplineWalker->connectedBody = sceneObject().GetComponent<engine::Rigidbody>();
    if (walker) {
        glm::vec3 along = ziplineDirection * glm::vec3(1, 0, 0);
        float length = glm::length(along);
        glm::vec3 direction = length > 0 ? along / length : glm::vec3(0);
        // Keeps the speed, not the direction: 6 along x becomes (0, 6, 0) on a segment turned 90
        // degrees about z.
        walker->SetVelocity(direction * glm::length(walker->velocity()));
    }
    if (ziplineRoot->ziplineHandle)
        if (auto* handle = ziplineRoot->ziplineHandle->GetComponent<engine::Rigidbody>()) handle->MovePosition(here);
    // The collider stays a trigger for half a second more, which gives the walker time to slide
    // out of it before it turns solid.
    engine::StartRoutine(this, command([this] {
                             if (anchorCollider) anchorCollider->isTrigger = false;
                         }, 0.5f));
}

engine::Routine ZiplineAnchor::command(std::function<void()> action, float delay) {
    co_await engine::WaitSeconds{delay};
    if (action) action();
}
