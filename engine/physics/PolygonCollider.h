#pragma once
// A convex polygon of up to 8 points in the object's local space (the hull of the points).
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class PolygonCollider : public Collider {
public:
    std::vector<glm::vec2> points;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Collider::Fields(f);
        f.Add("points", &PolygonCollider::points);
    }

protected:
    const b2Shape* BuildShape(const b2Transform& toBody, glm::vec2 scale, ShapeRoom& room) const override;
};

}  // namespace engine
