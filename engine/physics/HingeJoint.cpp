/*
 * Drives a Box2D revolute joint from limits, motor and spring given in degrees. CreateJoint makes
 * the joint and records its starting settings; Configure then brings it up to date, passing on
 * only values that differ from those last applied. The spring has no Box2D counterpart here: it is
 * played by the joint's motor, with speed and torque limit worked out anew on each call.
 */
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
    // NAN equals no target, so the first spring update counts as a new target and wakes the body.
    appliedTarget = NAN;
    // The applied values start from the definition's defaults, which are what the new joint really
    // holds; otherwise a needed first change could be skipped.
    appliedLimit = def.enableLimit;
    appliedLower = def.lowerAngle;
    appliedUpper = def.upperAngle;
    appliedMotor = def.enableMotor;
    appliedSpeed = def.motorSpeed;
    appliedTorque = def.maxMotorTorque;
    return SimulationWorld().CreateJoint(&def);
}

float HingeJoint::angle() const {
    return joint ? static_cast<b2RevoluteJoint*>(joint)->GetJointAngle() * degreesPerRadian : 0.0f;
}

float HingeJoint::velocity() const {
    return joint ? static_cast<b2RevoluteJoint*>(joint)->GetJointSpeed() * degreesPerRadian : 0.0f;
}

// Needs an existing joint and, for the spring, a dt above zero. The motor goes before the spring
// when both are on, since they share the one Box2D motor.
void HingeJoint::Configure(float dt) {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint);
    SetLimit(useLimits);
    if (useLimits) {
        // Box2D wants lower <= upper, so limits entered as 30 and -10 are applied as -10 to 30.
        float lo = std::min(limits.min, limits.max) * radiansPerDegree;
        float hi = std::max(limits.min, limits.max) * radiansPerDegree;
        if (lo != appliedLower || hi != appliedUpper) {
            appliedLower = lo;
            appliedUpper = hi;
            hinge->SetLimits(lo, hi);
        }
    }
    if (useMotor) ConfigureMotor();
    else if (useSpring) ConfigureSpring(dt);
    else SetMotor(false, appliedSpeed, appliedTorque);
}

// Box2D's setters change (and wake the bodies) only on a new value; so do these, without
// the call and the joint's memory when the value is the one last set.
void HingeJoint::SetLimit(bool on) {
    if (StoreIfChanged(appliedLimit, on)) static_cast<b2RevoluteJoint*>(joint)->EnableLimit(on);
}

void HingeJoint::SetMotor(bool on, float speed, float torque) {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint);
    if (StoreIfChanged(appliedMotor, on)) hinge->EnableMotor(on);
    if (StoreIfChanged(appliedSpeed, speed)) hinge->SetMotorSpeed(speed);
    if (StoreIfChanged(appliedTorque, torque)) hinge->SetMaxMotorTorque(torque);
}

void HingeJoint::ConfigureMotor() {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint);
    float target = motor.targetVelocity * radiansPerDegree;
    float speed = hinge->GetJointSpeed();
    // A free-spinning motor drops its torque once the joint turns at least as fast as asked, so it
    // does not brake: with target 90 and speed 120 the torque is 0.
    bool coasting = motor.freeSpin && ((target > 0 && speed >= target) || (target < 0 && speed <= target));
    SetMotor(true, target, coasting ? 0.0f : std::max(motor.force, 0.0f));
}

void HingeJoint::ConfigureSpring(float dt) {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint);
    float strength = std::max(spring.spring, 0.0f);
    float damper = std::max(spring.damper, 0.0f);
    float error = spring.targetPosition * radiansPerDegree - hinge->GetJointAngle();
    float maxRate = servoStepFraction / dt;
    // The share of the error closed per second: spring 100 with damper 10 gives 10, so an error of
    // 0.5 rad asks for 5 rad/s. The cap keeps one step from closing more than servoStepFraction of
    // the error.
    float rate = damper > 0 ? std::min(strength / damper, maxRate) : maxRate;
    float speed = hinge->GetJointSpeed();
    float torque = strength * error - (strength / rate) * speed;  // the damped spring's torque
    // The motor's torque is a limit without sign, hence the absolute value; the direction comes
    // from the speed. The added part leaves some holding torque when the spring's own is near
    // zero.
    SetMotor(strength > 0, rate * error, std::abs(torque) + strength * servoHoldError);
    // A new target wakes a resting limb.
    if (StoreIfChanged(appliedTarget, spring.targetPosition)) hinge->GetBodyB()->SetAwake(true);
}

}  // namespace engine
