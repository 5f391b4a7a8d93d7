#pragma once
// A slider: this body moves along one axis fixed in the connected body (or the world) and
// keeps its angle relative to it. The axis is given in this object's local space and fixed
// in the connected body's space when the joint is made.
#include "engine/physics/Joint.h"

namespace engine {

class SliderJoint : public Joint {
public:
    glm::vec2 axis{1, 0};
    bool useLimits = false;
    float lowerLimit = 0;  // m along the axis from the connected anchor
    float upperLimit = 0;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Joint::Fields(f);
        f.Add("axis", &SliderJoint::axis).Add("useLimits", &SliderJoint::useLimits);
        f.Add("lowerLimit", &SliderJoint::lowerLimit).Add("upperLimit", &SliderJoint::upperLimit);
    }

    float translation() const;  // m along the axis

protected:
    b2Joint* CreateJoint(b2Body* connected, b2Body* own, const b2Vec2& connectedLocal,
                         const b2Vec2& ownLocal) override;
    void Configure(float dt) override;
};

}  // namespace engine
