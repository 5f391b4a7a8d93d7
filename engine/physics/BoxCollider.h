#pragma once
// A rectangle of the given size, centred on the offset.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec2 size{1};

    template <class T>
    static void Fields(FieldList<T>& f) {
        Collider::Fields(f);
        f.Add("size", &BoxCollider::size);
    }

protected:
    const b2Shape* BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const override;
};

}  // namespace engine
