#include "engine/physics/HingeJoint.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include "engine/physics/PhysicsMath.h"

namespace engine {

b2Joint* HingeJoint::CreateJoint(b2Body* connected, b2Body* own, const b2Vec2& connectedLocal,
                                 const b2Vec2& ownLocal) {
    b2RevoluteJointDef def;
    def.bodyA = connected;
    def.bodyB = own;
    def.localAnchorA = connectedLocal;
    def.localAnchorB = ownLocal;
    def.referenceAngle = restAngle;
    def.collideConnected = enableCollision;
    appliedTarget = NAN;
    return SimulationWorld().CreateJoint(&def);
}

float HingeJoint::angle() const {
    return joint ? static_cast<b2RevoluteJoint*>(joint)->GetJointAngle() * degreesPerRadian : 0.0f;
}

float HingeJoint::velocity() const {
    return joint ? static_cast<b2RevoluteJoint*>(joint)->GetJointSpeed() * degreesPerRadian : 0.0f;
}

void HingeJoint::Configure(float dt) {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint);
    hinge->EnableLimit(useLimits);
    if (useLimits) {
        float lo = std::min(limits.min, limits.max) * radiansPerDegree;
        float hi = std::max(limits.min, limits.max) * radiansPerDegree;
        if (lo != hinge->GetLowerLimit() || hi != hinge->GetUpperLimit()) hinge->SetLimits(lo, hi);
    }
    if (useMotor) ConfigureMotor();
    else if (useSpring) ConfigureSpring(dt);
    else hinge->EnableMotor(false);
}

void HingeJoint::ConfigureMotor() {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint);
    float target = motor.targetVelocity * radiansPerDegree;
    float speed = hinge->GetJointSpeed();
    bool coasting = motor.freeSpin && ((target > 0 && speed >= target) || (target < 0 && speed <= target));
    hinge->EnableMotor(true);
    hinge->SetMotorSpeed(target);
    hinge->SetMaxMotorTorque(coasting ? 0.0f : std::max(motor.force, 0.0f));
}

void HingeJoint::ConfigureSpring(float dt) {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint);
    float strength = std::max(spring.spring, 0.0f);
    float damper = std::max(spring.damper, 0.0f);
    float error = spring.targetPosition * radiansPerDegree - hinge->GetJointAngle();
    float maxRate = servoStepFraction / dt;
    float rate = damper > 0 ? std::min(strength / damper, maxRate) : maxRate;
    float speed = hinge->GetJointSpeed();
    float torque = strength * error - (strength / rate) * speed;  // the damped spring's torque
    hinge->EnableMotor(strength > 0);
    hinge->SetMotorSpeed(rate * error);
    hinge->SetMaxMotorTorque(std::abs(torque) + strength * servoHoldError);
    // A new target wakes a resting limb.
    if (spring.targetPosition != appliedTarget) {
        appliedTarget = spring.targetPosition;
        hinge->GetBodyB()->SetAwake(true);
    }
}

}  // namespace engine
