/*
 * Turns pointer input into enter, exit, down, drag, up and click calls on components. BeginFrame
 * passes the live pointers, then the queued inputs, to Process, which updates the pointer's
 * record, finds the object under it and hands that to Hover, Press and Release. Raycast walks
 * DrawOrder from its end, so what is drawn last is hit first. A pointer's record lasts from its
 * first event until it leaves, and the components it holds are checked again before each call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The first live component up from the object that takes this kind of event.
template <class Handler>
Component* FindHandler(SceneObject* from) {
    // Disabled or inactive handlers are passed over and the search goes on upwards.
    for (SceneObject* o = from; o; o = o->Parent())
        for (auto& c : o->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return c.get();
    return nullptr;
}

template <class Handler>
Handler* As(const Ref<Component>& target) {
    // A target disabled since it was stored gets no further calls.
    Component* c = target.get();
    return c && c->IsActiveAndEnabled() ? dynamic_cast<Handler*>(c) : nullptr;
}

// A nested canvas that is a layer of its own is left to its own turn in the draw order.
bool IsOwnLayer(const SceneObject& object) {
    // A disabled canvas is no layer in DrawOrder, so its renderers must stay with the parent's or
    // they would not be drawn.
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->Enabled() && canvas->overrideSorting;
}

void CollectRenderers(const SceneObject& object, std::vector<CanvasRenderer*>& out) {
    // An inactive object cuts off its whole subtree, while a disabled renderer drops only itself.
    // An object's own renderers come before its children's, so children draw on top.
    if (!object.ActiveInHierarchy()) return;
    for (auto& c : object.Components())
        if (auto* r = dynamic_cast<CanvasRenderer*>(c.get()); r && r->Enabled()) out.push_back(r);
    for (auto& child : object.Children())
        if (!IsOwnLayer(*child)) CollectRenderers(*child, out);
}

}  // namespace

EventSystem::EventSystem(RenderSystem* drawOn) : draws(drawOn != nullptr) {
    if (drawOn) drawOn->AddScreenDrawer(DrawCanvases);
}

EventSystem::~EventSystem() {
    if (draws) Canvas::SetWorldToScreen(glm::mat3(1));
}

EventSystem* EventSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<EventSystem>() : nullptr;
}

std::vector<CanvasRenderer*> EventSystem::DrawOrder() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : Engine::Current().FindObjectsOfType<Canvas>())
        if (canvas->Enabled() && canvas->IsLayer()) canvases.push_back(canvas);
    // The sort is stable, so canvases of equal order keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<CanvasRenderer*> order;
    for (Canvas* canvas : canvases) CollectRenderers(canvas->sceneObject(), order);
    return order;
}

CanvasRenderer* EventSystem::Raycast(glm::vec2 screen) {
    auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->AcceptsHits())
            if (RectTransform* rect = (*it)->Rect(); rect && rect->ContainsScreenPoint(screen)) {
                std::optional<Rect> clip = RectMask::ClipOf((*it)->sceneObject());
                // When the mask rejects the point, the search goes on to the renderers underneath.
                if (!clip || clip->Contains(screen)) return *it;  // a masked-off part takes no hits
            }
    return nullptr;
}

void EventSystem::BeginFrame() {
    // Hit tests depend on the screen size, so it is refreshed before the pointers are processed.
    if (auto* render = Engine::Current().GetSystem<RenderSystem>()) Canvas::SetScreenSize(render->OutputSize());
    for (const engine::Pointer& pointer : Input::Pointers()) {
        auto known = pointers.find(pointer.finger);
        // A press is delivered even if the pointer has not moved. Otherwise a resting pointer
        // sends nothing, unless it has no record yet.
        if (pointer.wentDown)
            Process({pointer.finger, PointerPhase::down, pointer.position});
        else if (known == pointers.end() || known->second.data.position != pointer.position)
            Process({pointer.finger, PointerPhase::move, pointer.position});
        if (pointer.wentUp) {
            Process({pointer.finger, PointerPhase::up, pointer.position});
            Process({pointer.finger, PointerPhase::leave, pointer.position});  // gone next frame
        }
    }
    // The queue is emptied before delivery, so a handler that calls Feed adds to the next frame's
    // queue and does not disturb this loop.
    auto inputs = std::move(queue);
    queue.clear();
    for (const PointerInput& input : inputs) Process(input);
}

void EventSystem::Process(const PointerInput& input) {
    // Looked up before operator[] inserts the record, so that a pointer's first event has a delta
    // of zero.
    bool known = pointers.count(input.pointerId) > 0;
    Pointer& p = pointers[input.pointerId];
    p.data.pointerId = input.pointerId;
    p.data.delta = known ? input.position - p.data.position : glm::vec2(0);
    p.data.position = input.position;
    CanvasRenderer* renderer = Raycast(input.position);
    SceneObject* hit = renderer ? &renderer->sceneObject() : nullptr;
    switch (input.phase) {
        case PointerPhase::down:
            Hover(p, hit);
            Press(p, hit);
            break;
        case PointerPhase::move:
            Hover(p, hit);
            // Drags go to the component found at the press, even once the pointer has slid off it.
            if (p.pressed && p.data.delta != glm::vec2(0))
                if (auto* handler = As<IDragHandler>(p.drag)) handler->OnDrag(p.data);
            break;
        case PointerPhase::up:
            Hover(p, hit);
            Release(p, hit);
            break;
        case PointerPhase::leave:
            // The record is erased last, as both calls still use it. After an up the release does
            // nothing; without one it ends the press here.
            Release(p, hit);
            Hover(p, nullptr);
            pointers.erase(input.pointerId);
            break;
    }
}

bool EventSystem::HeldByOther(const Pointer& p, Component* control) const {
    if (!control) return false;
    // A pointer's own record is skipped, so it never blocks itself.
    for (auto& [id, other] : pointers)
        if (&other != &p && other.pressed &&
            (other.down.get() == control || other.click.get() == control || other.drag.get() == control))
            return true;
    return false;
}

void EventSystem::Press(Pointer& p, SceneObject* hit) {
    if (p.pressed) Release(p, hit);  // a second down without an up: end the first press
    p.pressed = true;
    p.data.pressPosition = p.data.position;
    Component* down = FindHandler<IPointerDownHandler>(hit);
    Component* click = FindHandler<IPointerClickHandler>(hit);
    Component* drag = FindHandler<IDragHandler>(hit);
    // The pointer stays pressed but without targets: it sends no down, drag or click until it is
    // pressed again, even if the other pointer lets go first.
    if (HeldByOther(p, down) || HeldByOther(p, click) || HeldByOther(p, drag)) return;
    p.down = down;
    p.click = click;
    p.drag = drag;
    if (auto* handler = As<IPointerDownHandler>(p.down)) handler->OnPointerDown(p.data);
}

void EventSystem::Release(Pointer& p, SceneObject* hit) {
    if (!p.pressed) return;
    p.pressed = false;
    // The targets are copied and cleared before the handlers run, so these already find the
    // pointer released and the control free for others.
    Ref<Component> down = p.down, click = p.click;
    p.down = p.click = p.drag = nullptr;
    if (auto* handler = As<IPointerUpHandler>(down)) handler->OnPointerUp(p.data);
    // A click needs the object under the release to lead to the same component as the press did.
    // Moving from a button's label to its background still clicks; letting go elsewhere does not.
    if (click && FindHandler<IPointerClickHandler>(hit) == click.get())
        if (auto* handler = As<IPointerClickHandler>(click)) handler->OnPointerClick(p.data);
}

void EventSystem::Hover(Pointer& p, SceneObject* hit) {
    Component* now = FindHandler<IPointerEnterHandler>(hit);
    if (now == p.hovered.get()) return;
    Ref<Component> before = p.hovered;
    // The new target is stored before the calls, and the exit goes out ahead of the enter. Targets
    // are found by their enter handler, so a component with only an exit handler is not notified.
    p.hovered = now;
    if (auto* handler = As<IPointerExitHandler>(before)) handler->OnPointerExit(p.data);
    if (auto* handler = As<IPointerEnterHandler>(p.hovered)) handler->OnPointerEnter(p.data);
}

}  // namespace engine
