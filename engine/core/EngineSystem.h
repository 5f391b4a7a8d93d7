#pragma once
// A module's entry points into the frame loop (input, physics, animation, drawing...).
// Systems run in the order they were added, each at its phase of the frame.
namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}              // input is polled
    virtual void FixedStep(float /*dt*/) {}   // after OnFixedUpdate: step, contacts, joint breaks
    virtual void Animate(float /*dt*/) {}     // after OnUpdate and the routines
    virtual void LateAdvance(float /*dt*/) {} // after OnLateUpdate: particles, tweens
    virtual void Render(float /*alpha*/) {}   // alpha: how far game time is past the last physics step
    virtual void SceneUnloaded() {}           // the previous scene's objects are gone
};

}  // namespace engine
