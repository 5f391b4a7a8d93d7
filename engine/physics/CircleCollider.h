/*
 * Adds a radius to the common collider fields and supplies the circle when the base class
 * attaches.
 */
#pragma once
// A circle around the offset.
#include "engine/physics/Collider.h"

namespace engine {

class CircleCollider : public Collider {
public:
    // In local units, before the object's scale is applied.
    float radius = 0.5f;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Collider::Fields(f);
        f.Add("radius", &CircleCollider::radius);
    }

protected:
    const b2Shape* BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const override;
};

}  // namespace engine
