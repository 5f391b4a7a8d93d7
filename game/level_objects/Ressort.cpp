/*
 * Runs the spring as two chained routines: activateSpring waits and launches, then
 * deactivateSpring waits, drives the platform back and re-arms. The activated flag stays set for
 * the whole cycle, so ActivateSpring ignores landings in between.
 */
#include "game/level_objects/Ressort.h"

#include "engine/physics/HingeJoint.h"

void Ressort::ActivateSpring() {
    if (!activated) engine::StartRoutine(this, activateSpring());
}

void Ressort::SetMotor(float force, float velocity) {
    if (!platformJoint) return;
    engine::JointMotor motor = platformJoint->motor;
    motor.force = force;
    motor.targetVelocity = velocity;
    platformJoint->motor = motor;
}

engine::Routine Ressort::activateSpring() {
    activated = true;
    co_await engine::WaitSeconds{ressortDelay};
    SetMotor(motorForce, motorVelocity);
    if (platformJoint) platformJoint->useMotor = true;
    engine::StartRoutine(this, deactivateSpring());
}

engine::Routine Ressort::deactivateSpring() {
    co_await engine::WaitSeconds{springResetDelay};
    // With the default settings this is a force of 437.5 at +112.5 degrees per second, opposite to
    // the launch.
    SetMotor(motorForce * 0.25f, motorVelocity * -0.25f);
    co_await engine::WaitSeconds{1};
    if (platformJoint) platformJoint->useMotor = false;
    activated = false;
}
