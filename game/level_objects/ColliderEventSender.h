/*
 * Lets a scene react to collisions through data: which layers count, which events fire, and
 * whether that happens once or on each contact. OnCollisionBegin tests eventType and progress
 * first, then the mask, and records the use before it invokes the events. EnumNames pairs the
 * event types with their text names.
 */
#pragma once
// Fires a scene-wired event list when a solid contact of a masked layer begins.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/UIAction.h"

class ColliderEventSender : public engine::Component {
public:
    enum class ColliderEventType : int32_t { reusable = 0, single = 1 };
    enum class ColliderEventProgress : int32_t { none = 0, used = 1 };

    ColliderEventType eventType = ColliderEventType::reusable;
    // Recorded for reusable senders too, but tested only for single ones.
    ColliderEventProgress progress = ColliderEventProgress::none;
    engine::LayerMask collisionMask;
    std::vector<engine::UIAction> collisionEvent;

    void OnCollisionBegin(const engine::Collision& collision) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("eventType", &ColliderEventSender::eventType).Add("collisionMask", &ColliderEventSender::collisionMask);
        f.Add("collisionEvent", &ColliderEventSender::collisionEvent);
    }
};

template <>
struct engine::EnumNames<ColliderEventSender::ColliderEventType> {
    static constexpr std::array<std::pair<std::string_view, ColliderEventSender::ColliderEventType>, 2> values{
        {{"reusable", ColliderEventSender::ColliderEventType::reusable},
         {"single", ColliderEventSender::ColliderEventType::single}}};
};
