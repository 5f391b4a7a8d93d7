#pragma once
// Routes pointers to the interface: each pointer's events go to the topmost element under it
// that accepts hits (canvases by sorting order, then hierarchy order), and from there to the
// first component up the tree that takes that kind of event. One finger per control: a
// control held by one pointer ignores the others until it is released. Given a render system
// it also draws the canvases.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

enum class PointerPhase { down, move, up, leave };  // leave: the pointer is gone (a lifted finger)

struct PointerInput {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::move;
    glm::vec2 position{0};  // screen pixels, origin top-left
};

class RenderSystem;

class EventSystem : public EngineSystem {
public:
    EventSystem() = default;
    // Also draws the canvases on that render system, as one of its screen drawers.
    explicit EventSystem(RenderSystem* drawOn);
    // The mapping its drawing gave world-space canvases goes with it: a later engine's
    // canvases start with none.
    ~EventSystem() override;

    // The running engine's event system, or null.
    static EventSystem* Current();

    // The frame's pointers come from Input (add this system after the input system); these are
    // queued for the next frame's input phase as well.
    void Feed(const PointerInput& input) { queue.push_back(input); }
    void BeginFrame() override;
    // Delivers one pointer change now.
    void Process(const PointerInput& input);

    // Every drawn renderer of the active canvases, back to front.
    static std::vector<CanvasRenderer*> DrawOrder();
    // The topmost renderer at the point that accepts hits, or null.
    static CanvasRenderer* Raycast(glm::vec2 screen);

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        Ref<Component> down, click, drag, hovered;
    };

    void Press(Pointer& p, SceneObject* hit);
    void Release(Pointer& p, SceneObject* hit);
    void Hover(Pointer& p, SceneObject* hit);
    bool HeldByOther(const Pointer& p, Component* control) const;

    std::map<int, Pointer> pointers;
    std::vector<PointerInput> queue;
    bool draws = false;
};

}  // namespace engine
