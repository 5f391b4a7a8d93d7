/*
 * Adds force to bodies that touch its trigger, on entry, while they stay, or both. OnTriggerEnter
 * and OnTriggerStay filter by interactionType and share Push, which checks for a body and its
 * layer and turns direction into a unit vector scaled by speedForce. The settings are read on each
 * push, so a change applies from the next one.
 */
#pragma once
// Pushes bodies of masked layers along a fixed world direction while they are in its volume.
#include "engine/core/Registry.h"
#include "engine/physics/LayerMask.h"

class RampSpeedup : public engine::Component {
public:
    // Each handler rules out only the other's value, so both passes through the two of them.
    enum class TriggerInteractionType : int32_t { enter = 0, stay = 1, both = 2 };

    float speedForce = 0;
    // For example, 90 pushes along world +y.
    float direction = 0;  // degrees counter-clockwise from world +x
    engine::LayerMask collisionMask;
    TriggerInteractionType interactionType = TriggerInteractionType::enter;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("speedForce", &RampSpeedup::speedForce).Add("direction", &RampSpeedup::direction);
        f.Add("collisionMask", &RampSpeedup::collisionMask).Add("interactionType", &RampSpeedup::interactionType);
    }

private:
    void Push(engine::Collider& other) const;
};

template <>
struct engine::EnumNames<RampSpeedup::TriggerInteractionType> {
    static constexpr std::array<std::pair<std::string_view, RampSpeedup::TriggerInteractionType>, 3> values{
        {{"enter", RampSpeedup::TriggerInteractionType::enter},
         {"stay", RampSpeedup::TriggerInteractionType::stay},
         {"both", RampSpeedup::TriggerInteractionType::both}}};
};
