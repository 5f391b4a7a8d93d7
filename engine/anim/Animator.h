#pragma once
// Plays the states of a controller on the object's hierarchy: layers, cross-fades, float
// parameters, animation events and root motion. The AnimatorSystem advances every enabled
// animator once per frame in scaled time, so slow motion slows it; an animator on unscaled
// time (interface guides) keeps its pace through slow motion, and stops only with a pause.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Registry.h"

namespace engine {

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    bool applyRootMotion = false;
    float speed = 1;
    bool unscaledTime = false;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("controller", &Animator::controller)
            .Add("applyRootMotion", &Animator::applyRootMotion)
            .Add("speed", &Animator::speed)
            .Add("unscaledTime", &Animator::unscaledTime);
    }

    // Plays the state from its start on the first layer that has it.
    void Play(const std::string& state);
    // Plays the state of that layer at a normalised time (0 start, 1 end of its clip).
    void Play(const std::string& state, int layer, float normalizedTime = 0);
    // Fades from the layer's current state to the named one (layer -1: the first layer that has
    // it). The transition lasts that fraction of the current state's length; the new state starts
    // at normalizedOffset of its own.
    void CrossFade(const std::string& state, float normalizedTransition, int layer = -1, float normalizedOffset = 0);
    // Every animated property back to its default, every layer restarted at its default state.
    void Rebind();

    void SetFloat(const std::string& parameter, float value);
    float GetFloat(const std::string& parameter) const;

    // The state a layer plays ("" when none), its normalised time (growing past 1 on loops),
    // and how far a cross-fade into it has come (1 when none runs).
    std::string CurrentStateName(int layer) const;
    float NormalizedTime(int layer) const;
    float TransitionProgress(int layer) const;
    int LayerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }

    // One step of animation time (the system calls it).
    void Advance(float dt);
    // Starts loading the slots and the pose scratch that Advance reads (see engine/core/Prefetch.h).
    void PrefetchState() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        double time = 0;  // clip seconds since the state began, not wrapped
        bool fresh = true;  // an event at the very start time still fires
        bool ended = false;
    };
    struct LayerRuntime {
        Playing current;
        Playing previous;
        float fade = 0;  // seconds into the cross-fade
        float fadeDuration = 0;
        bool fading = false;
        float FadeWeight() const { return fading && fadeDuration > 0 ? std::min(1.0f, fade / fadeDuration) : 1.0f; }
    };
    enum class SlotKind : uint8_t { angle, position, scale, field };
    // What the pose pass reads of one animated value, packed: a figure's slots span few cache
    // lines, and the pass runs for every figure after a physics step that evicted them.
    struct Slot {
        const ObjectLife* life = nullptr;  // of the object or component written (slotTargets holds it)
        void* where = nullptr;  // the object's Transform, or the float of a field or colour channel
        float defaultValue = 0;
        SlotKind kind = SlotKind::angle;
        uint8_t axis = 0;  // of a position or scale
        bool Alive() const { return life->alive; }
    };
    struct Binding {
        const AnimationCurve* curve;
        int slot;
        bool operator==(const Binding&) const = default;
    };
    struct StateBindings {
        std::vector<Binding> curves;
        const AnimationCurve* rootX = nullptr;
        const AnimationCurve* rootY = nullptr;
        bool operator==(const StateBindings&) const = default;
    };
    using BindingTable = std::vector<std::vector<StateBindings>>;  // [layer][state]

    bool EnsureBound();
    void Bind();
    using SlotIndex = std::map<std::pair<const void*, std::string>, int>;
    void BindCurve(const CurveBinding& curve, StateBindings& out, SlotIndex& index, std::set<std::string>& missing);
    void BindTarget(SceneObject& object, const CurveBinding& curve, StateBindings& out, SlotIndex& index,
                    std::set<std::string>& missing);
    void Start(int layer, int state, float normalizedTime);
    void StartFade(int layer, int state, float normalizedTransition, float normalizedOffset);
    int FindLayerWith(const std::string& state) const;
    bool CheckLayer(int layer, const std::string& state) const;
    float StateSpeed(const AnimatorState& state) const;
    const AnimatorState& StateOf(int layer, const Playing& playing) const;
    void AdvanceLayer(int layer, float dt, glm::vec2& rootDelta);
    void CollectEvents(const AnimationClip& clip, double from, double to, bool fresh);
    glm::vec2 RootDelta(int layer, const Playing& playing, double from, double to) const;
    void WritePose();
    void BlendLayer(int layer);
    // Same tables for every figure of the same shape (see Share in Animator.cpp).
    static std::shared_ptr<const BindingTable> Share(BindingTable table);
    static float Read(const Slot& slot);
    static void Write(const Slot& slot, float value);
    void DispatchEvents();

    bool bound = false;
    std::vector<float> parameters;
    std::vector<LayerRuntime> layers;
    std::shared_ptr<const BindingTable> bindings;
    std::vector<Slot> slots;
    std::vector<Ref<Object>> slotTargets;  // what each slot writes, keeping its life record
    // Scratch of the pose evaluation, one entry per slot.
    std::vector<float> values, fromValues, toValues;
    std::vector<unsigned> fromStamp, toStamp, doneStamp;
    unsigned stamp = 0;
    std::vector<const AnimationEvent*> pendingEvents;
    std::vector<const AnimationEvent*> dispatchingEvents;
    bool dispatching = false;  // an event's handler advanced this animator: its events wait
    std::set<std::string> warnedReceivers;
};

}  // namespace engine
