/*
 * Builds a Box2D prismatic joint, with the connected body as A and this object's as B, and copies
 * the limit fields into it. `axis` is read only in CreateJoint, so a later change does not reach
 * an existing joint, while limit changes do through Configure.
 */
#include "engine/physics/SliderJoint.h"

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_world.h>

#include "engine/physics/PhysicsMath.h"

namespace engine {

b2Joint* SliderJoint::CreateJoint(b2Body* connected, b2Body* own, const b2Vec2& connectedLocal,
                                  const b2Vec2& ownLocal) {
    b2Vec2 worldAxis = b2Mul(own->GetTransform().q, ToB2(axis));
    // Normalize returns 0 for an axis too short to have a direction; world x then stands in.
    if (worldAxis.Normalize() == 0) worldAxis.Set(1, 0);
    b2PrismaticJointDef def;
    def.bodyA = connected;
    def.bodyB = own;
    def.localAnchorA = connectedLocal;
    def.localAnchorB = ownLocal;
    def.localAxisA = connected->GetLocalVector(worldAxis);
    def.referenceAngle = restAngle;
    def.collideConnected = enableCollision;
    return SimulationWorld().CreateJoint(&def);
}

float SliderJoint::translation() const {
    return joint ? static_cast<b2PrismaticJoint*>(joint)->GetJointTranslation() : 0.0f;
}

void SliderJoint::Configure(float) {
    auto* slider = static_cast<b2PrismaticJoint*>(joint);
    slider->EnableLimit(useLimits);
    // SetLimits requires lower <= upper, so limits of 3 and -1 are applied as -1 and 3.
    float lo = std::min(lowerLimit, upperLimit), hi = std::max(lowerLimit, upperLimit);
    if (useLimits && (lo != slider->GetLowerLimit() || hi != slider->GetUpperLimit())) slider->SetLimits(lo, hi);
}

}  // namespace engine
