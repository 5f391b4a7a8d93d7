#pragma once
// A hinge about z between this body and the connected one (or the world). Angles are those of
// this body relative to the connected one, in degrees, 0 at the pose the joint was made in.
//
// Spring (Box2D has none): a servo on the joint's motor. With the error e = targetPosition -
// angle (rad), the relative speed w (rad/s), strength S (N·m/rad) and damper D (N·m·s/rad):
//     motor speed  w* = k·e                           (rad/s)
//     motor torque at most |S·e - (S/k)·w| + S·e0     (N·m)
//     k = min(S / D, kMax)                            (1/s)
// That is the spring-damper S·e - D'·w with D' = S/k = max(D, S/kMax), solved as a velocity
// constraint: within a step the motor never drives the joint past w*, so stiff springs on light
// limbs do not blow up as an applied torque would. S / D is the rate at which the overdamped
// spring closes its error; kMax = servoStepFraction / dt = 15/s at the 0.02 s step (k·dt = 0.3),
// measured as brisk and steady for a whole figure at 30 velocity iterations: a limb reaches
// 90 % of a step in about 0.15 s, a whole figure's pose within 5° in 0.3 s, without ringing.
// e0 = 0.05 rad lets the servo hold a pose against small loads.
// The motor, when on, takes the place of the spring.
#include "engine/physics/Joint.h"

namespace engine {

struct JointSpring {
    float spring = 0;          // strength S, N·m/rad
    float damper = 0;          // D, N·m·s/rad
    float targetPosition = 0;  // degrees
    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("spring", &JointSpring::spring).Add("damper", &JointSpring::damper);
        f.Add("targetPosition", &JointSpring::targetPosition);
    }
};

struct JointMotor {
    float force = 0;           // largest torque, N·m
    float targetVelocity = 0;  // degrees per second
    bool freeSpin = false;     // only drives, never brakes
    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("force", &JointMotor::force).Add("targetVelocity", &JointMotor::targetVelocity);
        f.Add("freeSpin", &JointMotor::freeSpin);
    }
};

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;
    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("min", &JointLimits::min).Add("max", &JointLimits::max);
    }
};

class HingeJoint : public Joint {
public:
    static constexpr float servoStepFraction = 0.3f;  // kMax·dt
    static constexpr float servoHoldError = 0.05f;  // e0, rad

    glm::vec3 axis{0, 0, 1};  // the play plane allows z only
    bool useSpring = false;
    JointSpring spring;
    bool useMotor = false;
    JointMotor motor;
    bool useLimits = false;
    JointLimits limits;

    template <class T>
    static void Fields(FieldList<T>& f) {
        Joint::Fields(f);
        f.Add("axis", &HingeJoint::axis).Add("useSpring", &HingeJoint::useSpring).Add("spring", &HingeJoint::spring);
        f.Add("useMotor", &HingeJoint::useMotor).Add("motor", &HingeJoint::motor);
        f.Add("useLimits", &HingeJoint::useLimits).Add("limits", &HingeJoint::limits);
    }

    float angle() const;     // degrees
    float velocity() const;  // degrees per second

protected:
    b2Joint* CreateJoint(b2Body* connected, b2Body* own, const b2Vec2& connectedLocal,
                         const b2Vec2& ownLocal) override;
    void Configure(float dt) override;

private:
    void ConfigureSpring(float dt);
    void ConfigureMotor();
    void SetLimit(bool on);
    void SetMotor(bool on, float speed, float torque);

    float appliedTarget = 0;
    // What the Box2D joint holds (its defaults when made): an unchanged value costs no call.
    bool appliedLimit = false, appliedMotor = false;
    float appliedLower = 0, appliedUpper = 0, appliedSpeed = 0, appliedTorque = 0;
};

}  // namespace engine
