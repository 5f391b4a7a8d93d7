#pragma once
// A spring platform on a motorised hinge: shortly after the player lands on it the motor swings
// it hard to catapult the figure, then drives it slowly back; it re-arms itself once back.
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace engine {
class HingeJoint;
}

class Ressort : public engine::Component {
public:
    engine::Ref<engine::HingeJoint> platformJoint;
    float ressortDelay = 0.75f;
    float springResetDelay = 1.5f;
    float motorForce = 1750;
    float motorVelocity = -450;  // degrees per second
    bool activated = false;

    // Starts the launch unless one is under way.
    void ActivateSpring();

    engine::Routine activateSpring();
    engine::Routine deactivateSpring();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("platformJoint", &Ressort::platformJoint).Add("ressortDelay", &Ressort::ressortDelay);
        f.Add("springResetDelay", &Ressort::springResetDelay).Add("motorForce", &Ressort::motorForce);
        f.Add("motorVelocity", &Ressort::motorVelocity);
    }

private:
    void SetMotor(float force, float velocity);
};
