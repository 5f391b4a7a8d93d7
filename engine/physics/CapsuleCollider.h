#pragma once
// A capsule: two half circles joined by a rectangle, `height` long end to end along the local
// y axis (or x), centred on the offset. Built as a thin box with a rounded skin of the radius.
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { x, y };

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    CapsuleDirection direction = CapsuleDirection::y;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Collider::Fields(f);
        f.Add("radius", &CapsuleCollider::radius).Add("height", &CapsuleCollider::height);
        f.Add("direction", &CapsuleCollider::direction);
    }

protected:
    const b2Shape* BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const override;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::CapsuleDirection> {
    static constexpr std::array<std::pair<std::string_view, engine::CapsuleDirection>, 2> values{{
        {"x", engine::CapsuleDirection::x},
        {"y", engine::CapsuleDirection::y},
    }};
};
