/*
 * Plays a controller's states on a hierarchy of objects. Binding turns a curve's path and property
 * into a numbered slot, and the per-slot arrays share that numbering. Advance then moves the
 * layers' clocks, gathers the events and root motion passed on the way, blends the layers into
 * values, writes those to the live targets and calls the event handlers last, since a handler may
 * start states or destroy the object. Play, CrossFade and SetFloat bind on first use through
 * EnsureBound; the queries do not bind and answer with defaults until then.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"

namespace engine {
namespace {

// A long frame may cross a looping clip many times; beyond this many passes events are dropped.
constexpr int kMaxPassesPerStep = 64;

// -1 marks a letter that is no axis; BindTarget relies on it to turn such a property away from the
// transform.
int Axis(char c) { return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1; }
int Channel(std::string_view c) { return c == "r" ? 0 : c == "g" ? 1 : c == "b" ? 2 : c == "a" ? 3 : -1; }

Component* ComponentNamed(SceneObject& object, std::string_view type) {
    for (auto& c : object.Components())
        if (c->Type() && c->Type()->name == type) return c.get();
    return nullptr;
}

void CollectDescendants(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (auto& child : object.Children()) CollectDescendants(*child, out);
}

// For a 2 second clip, time 5 becomes 1 when it loops and 2 when it does not. Time stays a double
// until here, so long play loses little precision.
float ClipTime(const AnimationClip& clip, double time) {
    if (clip.duration <= 0) return 0;
    if (clip.loop) return static_cast<float>(std::fmod(time, static_cast<double>(clip.duration)));
    return static_cast<float>(std::min(time, static_cast<double>(clip.duration)));
}

// Distance a root curve has covered at that (unwrapped) time, counting whole loops.
float RootAt(const AnimationClip& clip, const AnimationCurve& curve, double time) {
    if (!clip.loop || clip.duration <= 0) return curve.Evaluate(ClipTime(clip, time));
    // For a 2 second clip whose curve climbs evenly from 0 to 3, time 5 gives 2 loops * 3 + 1.5 =
    // 7.5. Without the loops the distance would fall back at each wrap and the object would jump
    // back.
    double loops = std::floor(time / clip.duration);
    float perLoop = curve.Evaluate(clip.duration) - curve.Evaluate(0);
    return static_cast<float>(loops * perLoop) + curve.Evaluate(ClipTime(clip, time));
}

}  // namespace

// ---- playing ------------------------------------------------------------------------------

void Animator::Play(const std::string& state) {
    if (!EnsureBound()) return;
    int layer = FindLayerWith(state);
    if (layer < 0) {
        Log::Warning("Animator on '" + sceneObject().name + "' has no state '" + state + "'");
        return;
    }
    Start(layer, controller->layers[layer].FindState(state), 0);
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!EnsureBound() || !CheckLayer(layer, state)) return;
    Start(layer, controller->layers[layer].FindState(state), normalizedTime);
}

// A negative layer means search for the state; a given layer must have it.
void Animator::CrossFade(const std::string& state, float normalizedTransition, int layer, float normalizedOffset) {
    if (!EnsureBound()) return;
    if (layer < 0) {
        layer = FindLayerWith(state);
        if (layer < 0) {
            Log::Warning("Animator on '" + sceneObject().name + "' has no state '" + state + "'");
            return;
        }
    } else if (!CheckLayer(layer, state)) {
        return;
    }
    StartFade(layer, controller->layers[layer].FindState(state), normalizedTransition, normalizedOffset);
}

// Reads the controller, so callers go through EnsureBound first. A true result means both the
// layer and the state can be indexed without further tests.
bool Animator::CheckLayer(int layer, const std::string& state) const {
    if (layer < 0 || layer >= LayerCount()) {
        Log::Warning("Animator on '" + sceneObject().name + "' has no layer " + std::to_string(layer) +
                     " for state '" + state + "'");
        return false;
    }
    if (controller->layers[layer].FindState(state) < 0) {
        Log::Warning("Animator on '" + sceneObject().name + "' has no state '" + state + "' on layer " +
                     std::to_string(layer));
        return false;
    }
    return true;
}

int Animator::FindLayerWith(const std::string& state) const {
    for (int i = 0; i < LayerCount(); ++i)
        if (controller->layers[i].FindState(state) >= 0) return i;
    return -1;
}

void Animator::Start(int layer, int state, float normalizedTime) {
    LayerRuntime& runtime = layers[layer];
    // Clears the whole layer, a fade under way included, so StartFade must copy what it needs
    // beforehand.
    runtime = {};
    runtime.current.state = state;
    // A fraction of the length: 0.5 of a 2 second state starts at 1 second.
    runtime.current.time = static_cast<double>(normalizedTime) * controller->layers[layer].states[state].Length();
}

void Animator::StartFade(int layer, int state, float normalizedTransition, float normalizedOffset) {
    LayerRuntime& runtime = layers[layer];
    float seconds = 0;
    if (runtime.current.state >= 0) {
        const AnimatorState& from = StateOf(layer, runtime.current);
        float fromSpeed = StateSpeed(from);
        // The fade is measured against the time the outgoing state takes at its present speed:
        // length 2 at speed 2 lasts 1 second, so a transition of 0.25 takes 0.25 seconds. A state
        // that stands still, runs backwards or has no length gives no measure, and the new state's
        // length is used instead.
        seconds = fromSpeed > 0 ? from.Length() / fromSpeed : 0;
    }
    if (seconds <= 0) seconds = controller->layers[layer].states[state].Length();
    float duration = normalizedTransition * seconds;
    // Copied before Start wipes the layer. Only the current state is kept, so a fade that
    // interrupts another drops the oldest state at once.
    Playing previous = runtime.current;
    Start(layer, state, normalizedOffset);
    if (duration <= 0 || previous.state < 0) return;
    runtime.previous = previous;
    runtime.fading = true;
    runtime.fadeDuration = duration;
}

void Animator::Rebind() {
    if (!controller) return;
    // The defaults go back first because Bind reads the properties' present values as the new
    // defaults; otherwise the pose of this moment would become the resting one.
    for (const Slot& slot : slots)
        if (slot.Alive()) Write(slot, slot.defaultValue);
    Bind();
}

// ---- parameters and queries ---------------------------------------------------------------

void Animator::SetFloat(const std::string& parameter, float value) {
    // Bound before the write, as Bind refills parameters from the controller and would undo an
    // earlier value.
    if (!EnsureBound()) return;
    for (std::size_t i = 0; i < controller->parameters.size(); ++i)
        if (controller->parameters[i].name == parameter) {
            parameters[i] = value;
            return;
        }
    Log::Warning("Animator on '" + sceneObject().name + "' has no parameter '" + parameter + "'");
}

// Being const it does not bind, so before binding it answers with the controller's authored value.
// An unknown name gives 0 without a warning.
float Animator::GetFloat(const std::string& parameter) const {
    if (!controller) return 0;
    for (std::size_t i = 0; i < controller->parameters.size(); ++i)
        if (controller->parameters[i].name == parameter)
            return bound ? parameters[i] : controller->parameters[i].value;
    return 0;
}

std::string Animator::CurrentStateName(int layer) const {
    if (!bound || layer < 0 || layer >= LayerCount() || layers[layer].current.state < 0) return "";
    return StateOf(layer, layers[layer].current).name;
}

float Animator::NormalizedTime(int layer) const {
    if (!bound || layer < 0 || layer >= LayerCount() || layers[layer].current.state < 0) return 0;
    float length = StateOf(layer, layers[layer].current).Length();
    // Not wrapped: a looping state of length 2 at time 5 gives 2.5.
    return length > 0 ? static_cast<float>(layers[layer].current.time / length) : 0;
}

float Animator::TransitionProgress(int layer) const {
    if (!bound || layer < 0 || layer >= LayerCount()) return 1;
    return layers[layer].FadeWeight();
}

const AnimatorState& Animator::StateOf(int layer, const Playing& playing) const {
    return controller->layers[layer].states[playing.state];
}

// The parameter multiplies the state's own speed: 1.5 with a parameter at 2 plays at 3. A name the
// controller lacks changes nothing. Reads parameters, so binding must come first.
float Animator::StateSpeed(const AnimatorState& state) const {
    float result = state.speed;
    if (!state.speedParameter.empty())
        for (std::size_t i = 0; i < controller->parameters.size(); ++i)
            if (controller->parameters[i].name == state.speedParameter) result *= parameters[i];
    return result;
}

// ---- binding ------------------------------------------------------------------------------

bool Animator::EnsureBound() {
    // False only without a controller; after true, the controller, slots and layers can be used.
    if (!controller) return false;
    if (!bound) Bind();
    return true;
}

// Builds the run-time state anew: parameters return to their authored values and each layer
// restarts its default state if it has one. The bindings point into the clips' curve lists, so
// those lists must not grow or shrink while they are bound.
void Animator::Bind() {
    bound = true;
    slots.clear();
    slotTargets.clear();
    parameters.clear();
    for (const AnimatorParameter& p : controller->parameters) parameters.push_back(p.value);
    SlotIndex index;
    std::set<std::string> missing;
    BindingTable table;
    for (const AnimatorLayer& layer : controller->layers) {
        auto& perState = table.emplace_back();
        for (const AnimatorState& state : layer.states) {
            // Added even for a state with no clip, because the table is indexed by layer and state
            // number.
            StateBindings& stateBindings = perState.emplace_back();
            if (!state.clip) continue;
            for (const CurveBinding& curve : state.clip->curves) BindCurve(curve, stateBindings, index, missing);
        }
    }
    bindings = Share(std::move(table));
    for (const std::string& what : missing)
        Log::Warning("Animator on '" + sceneObject().name + "' can not bind " + what);
    values.assign(slots.size(), 0);
    fromValues.assign(slots.size(), 0);
    toValues.assign(slots.size(), 0);
    // BlendLayer raises stamp before using it, so 0 here means never written.
    fromStamp.assign(slots.size(), 0);
    toStamp.assign(slots.size(), 0);
    doneStamp.assign(slots.size(), 0);
    stamp = 0;
    layers.assign(controller->layers.size(), {});
    for (int i = 0; i < LayerCount(); ++i) {
        int state = controller->layers[i].DefaultStateIndex();
        if (state >= 0) Start(i, state, 0);
    }
}

void Animator::BindCurve(const CurveBinding& curve, StateBindings& out, SlotIndex& index,
                         std::set<std::string>& missing) {
    // Root curves get no slot: RootDelta reads them straight from the table, and their path is not
    // looked at.
    if (curve.property == "root.x" || curve.property == "root.y") {
        (curve.property == "root.x" ? out.rootX : out.rootY) = &curve.curve;
        return;
    }
    if (curve.path == "*") {
        std::vector<SceneObject*> all;
        CollectDescendants(sceneObject(), all);
        std::string type = curve.property.substr(0, curve.property.find('.'));
        for (SceneObject* object : all)
            if (ComponentNamed(*object, type)) BindTarget(*object, curve, out, index, missing);
        return;
    }
    SceneObject* object = curve.path.empty() ? &sceneObject() : sceneObject().FindChild(curve.path);
    if (!object) {
        missing.insert("'" + curve.path + "' (no such object)");
        return;
    }
    BindTarget(*object, curve, out, index, missing);
}

void Animator::BindTarget(SceneObject& object, const CurveBinding& curve, StateBindings& out, SlotIndex& index,
                          std::set<std::string>& missing) {
    auto key = std::make_pair(static_cast<const void*>(&object), curve.property);
    // Curves for the same property of the same object share a slot across states and layers, which
    // is what lets BlendLayer mix them.
    if (auto it = index.find(key); it != index.end()) {
        out.curves.push_back({&curve.curve, it->second});
        return;
    }
    const std::string& property = curve.property;
    Slot slot;
    slot.where = &object.transform;
    Ref<Object> target(&object);
    if (property == "angle") {
        slot.kind = SlotKind::angle;
    } else if ((property.rfind("position.", 0) == 0 || property.rfind("scale.", 0) == 0) &&
               Axis(property.back()) >= 0 && property.size() == property.find('.') + 2) {
        slot.kind = property[0] == 'p' ? SlotKind::position : SlotKind::scale;
        slot.axis = static_cast<uint8_t>(Axis(property.back()));
    } else {
        // "Type.field" or "Type.field.channel"
        std::size_t dot = property.find('.');
        std::size_t second = dot == std::string::npos ? dot : property.find('.', dot + 1);
        Component* component = dot == std::string::npos ? nullptr : ComponentNamed(object, property.substr(0, dot));
        // SpriteRenderer.color.a has dots at 14 and 20, giving the field color and the part a.
        // With no second dot the count is huge and substr stops at the end of the string.
        std::string field = dot == std::string::npos ? "" : property.substr(dot + 1, second - dot - 1);
        // A 2D vector's coordinate ("Type.field.x") and a colour's channel ("Type.field.r")
        // animate like float fields.
        float* value = nullptr;
        std::string_view part = second == std::string::npos ? "" : std::string_view(property).substr(second + 1);
        if (component && second == std::string::npos) {
            value = component->Type()->floatField(*component, field);
        } else if (glm::vec2* v = component ? component->Type()->vec2Field(*component, field) : nullptr) {
            value = part == "x" ? &v->x : part == "y" ? &v->y : nullptr;
        } else if (Color* c = component ? component->Type()->colorField(*component, field) : nullptr) {
            int channel = Channel(part);
            value = channel == 0 ? &c->r : channel == 1 ? &c->g : channel == 2 ? &c->b : channel == 3 ? &c->a : nullptr;
        }
        if (!value) {
            missing.insert("'" + property + "' on '" + curve.path + "'");
            return;
        }
        slot.kind = SlotKind::field;
        slot.where = value;
        // The address lies inside the component, so the life watched below must be the component's
        // and not the object's.
        target = Ref<Object>(component);
    }
    slot.life = target->LifeHandle().get();
    slot.defaultValue = Read(slot);
    int slotNumber = static_cast<int>(slots.size());
    slots.push_back(slot);
    slotTargets.push_back(std::move(target));
    index[key] = slotNumber;
    out.curves.push_back({&curve.curve, slotNumber});
}

// kind decides what where points at: a float for a field, a Transform for the rest.
float Animator::Read(const Slot& slot) {
    if (slot.kind == SlotKind::field) return *static_cast<const float*>(slot.where);
    const Transform& t = *static_cast<const Transform*>(slot.where);
    switch (slot.kind) {
        case SlotKind::angle: return t.LocalAngle();
        case SlotKind::position: return t.localPosition()[slot.axis];
        case SlotKind::scale: return t.localScale()[slot.axis];
        case SlotKind::field: break;
    }
    return 0;
}

// Does not test the target; callers check Alive first, since where dangles once its owner is gone.
void Animator::Write(const Slot& slot, float value) {
    if (slot.kind == SlotKind::field) {
        *static_cast<float*>(slot.where) = value;
        return;
    }
    Transform& t = *static_cast<Transform*>(slot.where);
    switch (slot.kind) {
        case SlotKind::angle: t.SetLocalAngle(value); break;
        case SlotKind::position: {
            // The other axes are read back and kept, as each axis has a slot of its own.
            glm::vec3 position = t.localPosition();
            position[slot.axis] = value;
            t.SetLocalPosition(position);
            break;
        }
        case SlotKind::scale: {
            glm::vec3 scale = t.localScale();
            scale[slot.axis] = value;
            t.SetLocalScale(scale);
            break;
        }
        case SlotKind::field: break;
    }
}

// Figures made from one template bind the same curves to the same slot numbers: they share one
// table, whose lines stay in the cache from one figure's pass to the next. Each figure still binds
// its own hierarchy, so one whose shape differs (another outfit, a weapon) gets a table of its own.
std::shared_ptr<const Animator::BindingTable> Animator::Share(BindingTable table) {
    // Weak entries let a table go with the last animator using it; the expired ones are swept out
    // at the next call. Tables are const because several animators can read the same one.
    static std::vector<std::weak_ptr<const BindingTable>> tables;
    std::erase_if(tables, [](const std::weak_ptr<const BindingTable>& t) { return t.expired(); });
    for (const std::weak_ptr<const BindingTable>& weak : tables)
        if (auto shared = weak.lock(); shared && *shared == table) return shared;
    auto shared = std::make_shared<const BindingTable>(std::move(table));
    tables.push_back(shared);
    return shared;
}

// ---- advancing ----------------------------------------------------------------------------

void Animator::Advance(float dt) {
    if (!EnsureBound()) return;
    glm::vec2 rootDelta(0);
    float step = dt * speed;
    for (int i = 0; i < LayerCount(); ++i) AdvanceLayer(i, step, rootDelta);
    WritePose();
    // Comes after WritePose, so the scale and rotation are this frame's. With a local x scale of
    // -1, a delta of (2, 0) becomes (-2, 0): a mirrored object walks the other way.
    if (applyRootMotion && rootDelta != glm::vec2(0)) {
        Transform& t = transform();
        glm::vec3 scaled(rootDelta.x * t.localScale().x, rootDelta.y * t.localScale().y, 0);
        t.SetLocalPosition(t.localPosition() + t.localRotation() * scaled);
    }
    DispatchEvents();
}

void Animator::AdvanceLayer(int layer, float dt, glm::vec2& rootDelta) {
    LayerRuntime& runtime = layers[layer];
    if (runtime.current.state < 0) return;
    glm::vec2 previousDelta(0);
    // The outgoing state keeps moving while it fades, but its events are not collected.
    if (runtime.fading) {
        Playing& previous = runtime.previous;
        double from = previous.time;
        previous.time += dt * StateSpeed(StateOf(layer, previous));
        if (layer == 0) previousDelta = RootDelta(layer, previous, from, previous.time);
        runtime.fade += dt;
    }
    Playing& current = runtime.current;
    const AnimatorState& state = StateOf(layer, current);
    double from = current.time;
    current.time += dt * StateSpeed(state);
    // fresh is cleared after this: it lets an event exactly at the start time fire on the first
    // step only.
    if (state.clip) CollectEvents(*state.clip, from, current.time, current.fresh);
    current.fresh = false;
    if (layer == 0) {
        glm::vec2 currentDelta = RootDelta(layer, current, from, current.time);
        float w = runtime.FadeWeight();
        rootDelta += previousDelta * (1 - w) + currentDelta * w;
    }
    if (runtime.fading && runtime.fade >= runtime.fadeDuration) runtime.fading = false;
    bool clipEnded = state.clip && !state.clip->loop && current.time >= state.Length();
    // Stands last because StartFade resets the layer that current refers to.
    if (clipEnded && !current.ended && !state.next.empty()) {
        current.ended = true;
        StartFade(layer, controller->layers[layer].FindState(state.next), state.nextTransition, 0);
    }
}

void Animator::CollectEvents(const AnimationClip& clip, double from, double to, bool fresh) {
    if (clip.events.empty() || to < from) return;
    // Counts times after from, up to and including to, so an event on a frame boundary fires once:
    // at 0.3 it fires in the step 0.2 to 0.3, not in 0.3 to 0.4.
    auto passes = [&](double at) { return (at > from || (fresh && at == from)) && at <= to; };
    if (!clip.loop || clip.duration <= 0) {
        for (const AnimationEvent& e : clip.events)
            if (passes(e.time)) pendingEvents.push_back(&e);
        return;
    }
    double length = clip.duration;
    const double first = std::floor(from / length);
    // Counted in whole passes: stepping a huge double by one would never reach its end.
    const double span = std::floor(to / length) - first;
    // Capped while still a double, as converting one too large for int is undefined. With length
    // 0.6, a step from 0.5 to 1.3 covers passes 0 to 2, and an event at 0.3 fires once, at 0.9.
    const int passCount = span > 0 ? static_cast<int>(std::min(span, double(kMaxPassesPerStep))) : 0;
    for (int pass = 0; pass <= passCount; ++pass)
        for (const AnimationEvent& e : clip.events)
            if (passes((first + pass) * length + e.time)) pendingEvents.push_back(&e);
}

// Both ends are measured as unwrapped distances, so a step across the loop seam gives continuous
// movement. An axis without a curve stays 0.
glm::vec2 Animator::RootDelta(int layer, const Playing& playing, double from, double to) const {
    const StateBindings& b = (*bindings)[layer][playing.state];
    const AnimatorState& state = StateOf(layer, playing);
    if (!state.clip || (!b.rootX && !b.rootY)) return glm::vec2(0);
    glm::vec2 delta(0);
    if (b.rootX) delta.x = RootAt(*state.clip, *b.rootX, to) - RootAt(*state.clip, *b.rootX, from);
    if (b.rootY) delta.y = RootAt(*state.clip, *b.rootY, to) - RootAt(*state.clip, *b.rootY, from);
    return delta;
}

void Animator::PrefetchState() const {
    Prefetch(slots.data(), slots.data() + slots.size());
    Prefetch(values.data(), values.data() + values.size());
}

void Animator::WritePose() {
    // What the slots write was last touched a frame ago: asked for before the blend, which reads
    // none of it, it arrives together instead of one write waiting after the other. Whether each
    // target lives is asked for first, or each slot's look-up would wait for the one before.
    for (const Slot& slot : slots) PrefetchObject(slot.life);
    for (const Slot& slot : slots) {
        if (!slot.Alive()) continue;
        if (slot.kind == SlotKind::field) {
            PrefetchObject(static_cast<const float*>(slot.where));
        } else {
            const Transform& t = *static_cast<const Transform*>(slot.where);
            // One span covers position through scale, which relies on their order inside
            // Transform.
            Prefetch(&t.localPosition(), &t.localScale() + 1);
        }
    }
    // Each frame starts from the defaults, so a property that no playing state animates returns to
    // its value at binding, and a change made to it elsewhere is overwritten.
    for (std::size_t i = 0; i < slots.size(); ++i) values[i] = slots[i].defaultValue;
    for (int i = 0; i < LayerCount(); ++i) BlendLayer(i);
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Alive()) Write(slots[i], values[i]);
}

// The layer's value of a slot fades from the previous state's to the current state's (a state
// that does not animate the slot shows the layers below), then covers the layers below by the
// layer's weight.
void Animator::BlendLayer(int layer) {
    const LayerRuntime& runtime = layers[layer];
    float weight = controller->layers[layer].weight;
    if (runtime.current.state < 0 || weight <= 0) return;
    // A new stamp per layer makes older fromValues and toValues stale without clearing the arrays.
    ++stamp;
    const AnimatorState& state = StateOf(layer, runtime.current);
    const std::vector<Binding>* previous = nullptr;
    if (runtime.fading) {
        previous = &(*bindings)[layer][runtime.previous.state].curves;
        const AnimatorState& from = StateOf(layer, runtime.previous);
        float time = from.clip ? ClipTime(*from.clip, runtime.previous.time) : 0;
        for (const Binding& b : *previous) {
            fromValues[b.slot] = b.curve->Evaluate(time);
            fromStamp[b.slot] = stamp;
        }
    }
    const std::vector<Binding>& current = (*bindings)[layer][runtime.current.state].curves;
    float time = state.clip ? ClipTime(*state.clip, runtime.current.time) : 0;
    for (const Binding& b : current) {
        toValues[b.slot] = b.curve->Evaluate(time);
        toStamp[b.slot] = stamp;
    }
    float t = runtime.FadeWeight();
    auto blend = [&](const std::vector<Binding>& list) {
        for (const Binding& b : list) {
            int s = b.slot;
            // A slot in both lists is blended once; a second time would take the result as the
            // layer below.
            if (doneStamp[s] == stamp) continue;
            doneStamp[s] = stamp;
            float below = values[s];
            float a = fromStamp[s] == stamp ? fromValues[s] : below;
            float z = toStamp[s] == stamp ? toValues[s] : below;
            // From 10 to 20 at t 0.25 gives 12.5; over a 0 below at weight 0.5 that writes 6.25.
            float layerValue = a + (z - a) * t;
            values[s] = below + (layerValue - below) * weight;
        }
    };
    if (previous) blend(*previous);
    blend(current);
}

void Animator::DispatchEvents() {
    // If a handler leads back here, its new events wait in pendingEvents, and the list being
    // walked is left alone.
    if (pendingEvents.empty() || dispatching) return;
    // Handlers may play states or destroy objects: work on this frame's list, keep the clips alive.
    // The two lists trade places and keep their storage, so events cost no allocation.
    std::vector<const AnimationEvent*>& events = dispatchingEvents;
    events.clear();
    events.swap(pendingEvents);
    std::shared_ptr<AnimatorController> keep = controller;
    Ref<Animator> self(this);
    dispatching = true;
    for (const AnimationEvent* e : events) {
        if (!self) return;
        // Each function name is warned about once per animator, not at each loop.
        if (!SendMessage(sceneObject(), e->function, e->argument) && warnedReceivers.insert(e->function).second)
            Log::Warning("Animation event '" + e->function + "' has no receiver on '" + sceneObject().name + "'");
    }
    // The flag is a member, so it is reset only if the handlers left this component alive.
    if (self) dispatching = false;
}

// ---- system -------------------------------------------------------------------------------

void Animator::OnEnable() {
    // With no engine or no such system the animator is simply not registered; OnDisable allows for
    // the same.
    if (Engine* engine = Engine::CurrentOrNull())
        if (auto* system = engine->GetSystem<AnimatorSystem>()) system->Add(*this);
}

void Animator::OnDisable() {
    if (Engine* engine = Engine::CurrentOrNull())
        if (auto* system = engine->GetSystem<AnimatorSystem>()) system->Remove(*this);
}

}  // namespace engine
