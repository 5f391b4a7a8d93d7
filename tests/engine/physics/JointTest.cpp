// Hinges (spring servo, limits, motor, breaking, reconnection) and the slider.
#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SliderJoint.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace physics_test {
namespace {

// Hangs bodies on hinges and a slider, drives them by spring, motor, gravity or a direct move, and
// compares the joint's own readings with worked-out values. Arm builds the pendulum shared by the
// spring and limit tests; others start from a ball or build their own limbs. Tests set a joint's
// fields directly, often while it is running, and the following Step must pick the change up.
// Angles are in degrees and read zero in the pose the joint was made in.
class JointTest : public PhysicsTestWorld {
protected:
    // A 0.4 m, 1 kg arm hanging from a hinge to the world at (0, 0).
    HingeJoint* Arm(SceneObject** out = nullptr) {
        SceneObject* arm = engine.CreateObject("arm");
        arm->transform.SetLocalPosition({0, -0.2f, 0});
        auto* rb = arm->AddComponent<Rigidbody>();
        rb->maxAngularVelocity = 50;
        auto* capsule = arm->AddComponent<CapsuleCollider>();
        capsule->radius = 0.05f;
        capsule->height = 0.4f;
        auto* hinge = arm->AddComponent<HingeJoint>();
        // The arm's centre is 0.2 m below the origin and the anchor 0.2 m above that centre, so
        // the pivot lands on (0, 0). No connected body is set, which ties the hinge to the world.
        hinge->anchor = {0, 0.2f, 0};
        if (out) *out = arm;
        return hinge;
    }
};

struct Response {
    // Starts at infinity so that a servo which never arrives fails the time check instead of
    // passing with a zero.
    float timeTo90 = INFINITY;  // s until within 10 % of the step
    float overshoot = 0;        // degrees past the target
    float finalError = 0;       // degrees, at the end
    float ripple = 0;           // degrees, range over the last second
};

TEST_F(JointTest, SpringServoFollowsAStepBrisklyWithoutRingingAtEveryAuthoredStiffness) {
    struct Case {
        float spring, damper, slowest;  // slowest: the longest time to 90 % allowed
    };
    const Case cases[] = {{50, 0.1f, 0.25f}, {50, 0.5f, 0.25f}, {50, 5, 0.4f}, {200, 0.1f, 0.2f},
                          {200, 0.5f, 0.2f}, {200, 5, 0.2f},     {500, 0.1f, 0.2f}, {500, 5, 0.2f}};
    for (const Case& c : cases) {
        SceneObject* arm = nullptr;
        HingeJoint* hinge = Arm(&arm);
        hinge->useSpring = true;
        hinge->spring = {c.spring, c.damper, 0};
        // The first step runs with the target at 0, so the arm is in the simulation and at rest
        // before the 90° step is timed.
        Step();
        hinge->spring.targetPosition = 90;
        Response r;
        float low = INFINITY, high = -INFINITY;
        for (int i = 1; i <= 150; ++i) {
            Step();
            float angle = hinge->angle();
            // Keeps the first arrival only. The band is 81° to 99°, and a limit of 0.25 s allows
            // 12 steps of 0.02 s.
            if (r.timeTo90 == INFINITY && std::abs(angle - 90) <= 9) r.timeTo90 = i * dt;
            r.overshoot = std::max(r.overshoot, angle - 90);
            // Steps 101 to 150 are the last second; the spread between lowest and highest angle
            // there shows any lasting oscillation.
            if (i > 100) {
                low = std::min(low, angle);
                high = std::max(high, angle);
            }
        }
        // At 90° the arm lies level and its 1 kg pulls at 0.2 m with about 1.96 N·m, so this error
        // includes any sag under load.
        r.finalError = std::abs(hinge->angle() - 90);
        r.ripple = high - low;
        std::string label = "S " + std::to_string(c.spring) + " D " + std::to_string(c.damper);
        EXPECT_LE(r.timeTo90, c.slowest) << label;
        EXPECT_LT(r.overshoot, 3) << label;
        EXPECT_LT(r.finalError, 1) << label << ": holds against the arm's weight";
        EXPECT_LT(r.ripple, 0.2f) << label;
        // Takes this arm out before the next case builds another at the same pivot, where the two
        // would overlap.
        arm->SetActive(false);
    }
}

TEST_F(JointTest, SpringOfStrengthZeroLetsTheLimbHangFree) {
    HingeJoint* hinge = Arm();
    hinge->useSpring = true;
    // The target is 90° and the damper is not zero, so any drive left at strength 0 would pull the
    // arm away from hanging straight down.
    hinge->spring = {0, 0.5f, 90};
    Step(50);
    EXPECT_NEAR(hinge->angle(), 0, 1);
}

TEST_F(JointTest, LimitsHoldAgainstSpringAndMotor) {
    HingeJoint* hinge = Arm();
    hinge->useLimits = true;
    hinge->limits = {-30, 30};
    hinge->useSpring = true;
    hinge->spring = {500, 0.1f, 90};
    Step(50);
    EXPECT_NEAR(hinge->angle(), 30, 1);
    // The spring stays on and still aims at 90°, so reaching -30° shows that the motor takes over
    // from it. At 720 °/s the 60° between the limits take under 0.1 s.
    hinge->useMotor = true;
    hinge->motor = {100, -720, false};
    Step(50);
    EXPECT_NEAR(hinge->angle(), -30, 1);
}

TEST_F(JointTest, MotorReachesItsVelocityAndFreeSpinNeverBrakes) {
    SceneObject* wheel = Ball({0, 0}, 0.5f, 1);
    Body(wheel)->maxAngularVelocity = 100;
    auto* hinge = wheel->AddComponent<HingeJoint>();
    hinge->useMotor = true;
    hinge->motor = {10, 180, false};
    Step(50);
    EXPECT_NEAR(hinge->velocity(), 180, 1);
    EXPECT_NEAR(Body(wheel)->position().y, 0, 1e-3f) << "the hinge holds it up";
    Body(wheel)->AddTorque({0, 0, 4 * 3.14159f}, ForceMode::velocityChange);  // +720 °/s
    // Set before the next step, so the motor has no chance to brake the kick. The wheel turns at
    // about 180 + 720 = 900 °/s, and the 600 bound leaves room for losses.
    hinge->motor.freeSpin = true;
    Step(25);
    EXPECT_GT(hinge->velocity(), 600) << "free spin: faster than the target is left alone";
    hinge->motor.freeSpin = false;
    Step(25);
    EXPECT_NEAR(hinge->velocity(), 180, 1) << "a plain motor brakes to its target";
}

// Counts breaks and keeps the force of the latest one. It is a component of its own beside the
// joint, so it can still be read after the joint is destroyed.
struct BreakListener : Component, JointBreakHandler {
    int breaks = 0;
    float force = 0;
    void OnJointBreak(float f) override {
        ++breaks;
        force = f;
    }
};

TEST_F(JointTest, JointBreaksAboveItsBreakForceAndReadsAsMissing) {
    // 2 kg hanging: the hinge carries 19.6 N.
    SceneObject* strong = Ball({0, 0}, 0.1f, 2);
    auto* holds = strong->AddComponent<HingeJoint>();
    holds->breakForce = 25;
    SceneObject* weak = Ball({2, 0}, 0.1f, 2);
    auto* breaks = weak->AddComponent<HingeJoint>();
    breaks->breakForce = 15;
    auto* listener = weak->AddComponent<BreakListener>();
    // The raw joint pointer must not be used once the joint has broken. A Ref turns false instead,
    // so the checks after the steps go through it.
    Ref<HingeJoint> weakRef(breaks), strongRef(holds);
    Step(50);
    EXPECT_TRUE(strongRef);
    EXPECT_NEAR(strong->transform.Position().y, 0, 1e-3f);
    EXPECT_FALSE(weakRef) << "destroyed at the end of the frame it broke in";
    EXPECT_EQ(listener->breaks, 1);
    EXPECT_NEAR(listener->force, 19.6f, 1);
    EXPECT_LT(weak->transform.Position().y, -1) << "nothing holds it any more";

    // Torque too: 1 kg held 1 m out by locked limits loads the hinge with 9.81 N·m.
    auto lever = [&](float x, float breakTorque) {
        SceneObject* weight = Ball({x, 0}, 0.1f, 1);
        auto* hinge = weight->AddComponent<HingeJoint>();
        hinge->anchor = {-1, 0, 0};
        hinge->useLimits = true;
        hinge->breakTorque = breakTorque;
        return Ref<HingeJoint>(hinge);
    };
    Ref<HingeJoint> stiff = lever(5, 20), snapped = lever(8, 5);
    Step(50);
    EXPECT_TRUE(stiff);
    EXPECT_FALSE(snapped);
}

TEST_F(JointTest, ReconnectionAfterDeactivationKeepsTheRestAngle) {
    SceneObject* arm = nullptr;
    HingeJoint* hinge = Arm(&arm);
    hinge->useSpring = true;
    hinge->spring = {200, 0.5f, 0};
    Step(5);
    arm->SetActive(false);
    // Turned 30° about the hinge point while out of the simulation.
    arm->transform.SetAngle(30);
    arm->transform.SetPosition(glm::vec3(std::sin(glm::radians(30.0f)), -std::cos(glm::radians(30.0f)), 0) * 0.2f);
    arm->SetActive(true);
    // Each step takes away 15 · 0.02 = 30 % of the error, so 30° becomes 21°. If the rest angle
    // were taken anew on activation, the hinge would read about 0 here.
    Step();
    EXPECT_NEAR(hinge->angle(), 30 - 9, 2) << "one step of the servo: 15/s · 0.52 rad · 0.02 s";
    Step(30);
    EXPECT_NEAR(hinge->angle(), 0, 1) << "the spring turns it back to the pose it was made in";
}

TEST_F(JointTest, AnAuthoredJointRestsInThePoseItWasEnabledInEvenIfMovedBeforeTheFirstStep) {
    // Two limbs built in line, enabled together (a ragdoll waking), then the lower one is
    // snapped to 40 degrees before any step: the joint's zero stays the authored pose.
    SceneObject* upper = engine.CreateObject("upper");
    // Built while inactive, and the lower limb is its child, so both bodies and the hinge wake
    // together in SetActive(true) with every field already set.
    upper->SetActive(false);
    auto* upperBody = upper->AddComponent<Rigidbody>();
    upperBody->isKinematic = true;
    upper->AddComponent<CapsuleCollider>()->height = 0.4f;
    SceneObject* lower = engine.CreateObject("lower", upper);
    lower->transform.SetLocalPosition({0, -0.4f, 0});
    // With gravity off, no spring and a kinematic upper limb, nothing turns the joint during the
    // single step, so the 40° can be read back as set.
    lower->AddComponent<Rigidbody>()->useGravity = false;
    lower->AddComponent<CapsuleCollider>()->height = 0.4f;
    auto* hinge = lower->AddComponent<HingeJoint>();
    hinge->connectedBody = upperBody;
    hinge->anchor = {0, 0.2f, 0};
    upper->SetActive(true);
    float a = glm::radians(40.0f);  // turned about the hinge point at (0, -0.2)
    lower->transform.SetAngle(40);
    lower->transform.SetPosition({0.2f * std::sin(a), -0.2f - 0.2f * std::cos(a), 0});
    Step();
    EXPECT_NEAR(hinge->angle(), 40, 1);
}

// Gravity pulls the car down the line, towards negative x and y. Translation is measured along the
// unit axis, so with x = y it equals √2 · x and is negative here.
TEST_F(JointTest, SliderMovesAlongItsAxisOnlyAndTakesANewConnectedBody) {
    SceneObject* car = Ball({0, 0}, 0.1f, 1);
    auto* slider = car->AddComponent<SliderJoint>();
    slider->axis = {1, 1};  // down a 45° slope
    Step(50);
    glm::vec3 p = car->transform.Position();
    EXPECT_LT(p.x, -0.5f);
    EXPECT_NEAR(p.x, p.y, 1e-3f) << "stays on the line";
    EXPECT_NEAR(car->transform.Angle(), 0, 0.01f) << "does not turn";
    EXPECT_NEAR(slider->translation(), std::sqrt(2.0f) * p.x, 1e-3f);

    // Hand it over to a kinematic anchor elsewhere, riding flat from the anchor's centre.
    SceneObject* anchor = engine.CreateObject("anchor");
    anchor->transform.SetLocalPosition({10, 5, 0});
    auto* anchorBody = anchor->AddComponent<Rigidbody>();
    anchorBody->isKinematic = true;
    Body(car)->MovePosition({10, 5, 0});
    slider->axis = {1, 0};
    slider->connectedBody = anchorBody;
    // Turned off so that the connected anchor given below is used as written and the new line runs
    // through the anchor body's centre.
    slider->autoConfigureConnectedAnchor = false;
    slider->connectedAnchor = {0, 0, 0};
    // Read before the step that applies the new axis. The flat line must remove the vertical part
    // of the velocity and keep this one, so over 25 steps, or 0.5 s, the car moves by 0.5 ·
    // speedAlong from x = 10.
    float speedAlong = Body(car)->velocity().x;
    Step(25);
    EXPECT_NEAR(car->transform.Position().y, 5, 1e-2f) << "a flat segment holds it up";
    EXPECT_NEAR(Body(car)->velocity().y, 0, 1e-3f);
    EXPECT_NEAR(Body(car)->velocity().x, speedAlong, 1e-3f) << "and it keeps its speed along it";
    EXPECT_NEAR(car->transform.Position().x, 10 + 0.5f * speedAlong, 0.05f);
}

}  // namespace
}  // namespace physics_test
