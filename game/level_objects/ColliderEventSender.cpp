/*
 * Filters contacts by earlier use and by layer before firing the event list.
 */
#include "game/level_objects/ColliderEventSender.h"

#include "engine/physics/Collision.h"

void ColliderEventSender::OnCollisionBegin(const engine::Collision& collision) {
    if (eventType == ColliderEventType::single && progress == ColliderEventProgress::used) return;
    if (!collisionMask.Contains(collision.otherLayer)) return;
    // Marked after the mask test, so a contact of another layer does not use up a single sender.
    progress = ColliderEventProgress::used;
    engine::InvokeAll(collisionEvent);
}
