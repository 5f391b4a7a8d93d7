/*
 * Runs the game frame by frame and owns the scenes, the systems and the lists of components to
 * call. Frame moves the clock, then runs starts, fixed steps, updates, routines, late updates and
 * rendering, and leaves destroys and scene loads to the end. Components come in through Register
 * and EnterActive and go out through Unregister. The lists hold raw pointers that Unregister sets
 * to null instead of erasing, so hooks may add or remove components while a list is being walked;
 * CompactComponents closes the gaps once the frame is done.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

Engine* current = nullptr;
uint64_t enginesMade = 0;
// Absorbs rounding in time sums: with a fixed step of 0.02, an accumulator of 0.01999995 still
// counts as a full step.
constexpr double stepEpsilon = 1e-7;

// Lists a parent before its children. Refs are stored because a hook run later may destroy an
// object further down the list, and callers can then see that it is gone.
void CollectObjects(SceneObject& object, std::vector<Ref<SceneObject>>& out) {
    out.push_back(&object);
    for (auto& child : object.Children()) CollectObjects(*child, out);
}

void AddComponentsOf(const SceneObject& object, std::vector<Ref<Component>>& out) {
    for (auto& c : object.Components()) out.push_back(c.get());
}

}  // namespace

Engine::Engine() : activeScene(std::make_unique<Scene>()), persistentScene(std::make_unique<Scene>()) {
    if (current) Log::Error("A second engine was created while one is running");
    current = this;
    // Numbers the engines of a process from 1, so CurrentRun can tell one engine from the next; 0
    // means none is running.
    run = ++enginesMade;
    persistentScene->name = "DontDestroyOnLoad";
}

Engine::~Engine() {
    // The active scene goes first, then the persistent one. Systems are cleared and the current
    // pointer is reset only after these teardowns, so OnDisable and OnDestroy hooks can still
    // reach both.
    UnloadActiveScene();
    auto persistent = std::move(persistentScene->roots);
    for (auto& root : persistent) Teardown(*root);
    systems.clear();
    current = nullptr;
}

// Dereferences the pointer unchecked, so it may be called only while an engine exists; other code
// asks CurrentOrNull.
Engine& Engine::Current() { return *current; }
Engine* Engine::CurrentOrNull() { return current; }
uint64_t Engine::CurrentRun() { return current ? current->run : 0; }

void Engine::Frame(double realDelta) {
    clock.frameCount++;
    clock.unscaledDeltaTime = static_cast<float>(realDelta);
    clock.unscaledTime += realDelta;
    // The cap comes before the scale: a 0.5 s stall with a maximum of 0.1 and a timeScale of 0.5
    // gives 0.05.
    float dt = std::min(static_cast<float>(realDelta), clock.maximumDeltaTime) * clock.timeScale;
    if (scenePaused) {
        // Game time stands still; the interface steps at real speed.
        clock.pausedTime += realDelta;
        // The scale is left out, so a timeScale of 0 does not freeze the interface during a pause.
        dt = std::min(static_cast<float>(realDelta), clock.maximumDeltaTime);
    } else {
        clock.time += dt;
    }
    clock.deltaTime = dt;

    for (auto& s : systems) s->BeginFrame();
    RunStarts();
    if (!scenePaused) RunFixedSteps();
    ForEachRunning(updateList, [](Component& c) { c.OnUpdate(); });
    scheduler.ResumeFrameWaits();
    for (auto& s : systems) s->Animate(dt);
    ForEachRunning(lateUpdateList, [](Component& c) { c.OnLateUpdate(); });
    // Particles and tweens belong to the world.
    for (auto& s : systems) s->LateAdvance(scenePaused ? 0 : dt);
    // The part of a fixed step still unspent: 0.005 left of a 0.02 step gives 0.25. RunFixedSteps
    // clamps the accumulator, which keeps this within 0..1.
    float alpha = static_cast<float>(accumulator / clock.fixedDeltaTime);
    for (auto& s : systems) s->Render(alpha);
    scheduler.ResumeEndOfFrame();
    // These wait until the hook passes are over, so objects stay valid through the frame.
    // Compaction comes last because destroys and scene loads both leave null slots behind.
    ProcessDestroys();
    ProcessSceneLoad();
    CompactComponents();
}

// Works from two lists: startList holds the components not yet started in creation order,
// startableList those that are also created and active. The place in the first decides the order
// in the second, so idle components cost nothing here.
void Engine::RunStarts() {
    // Starts run in creation order. A component that becomes ready during the pass starts in it
    // if the pass has not yet come to its place; one made during the pass waits for the next frame.
    std::vector<Component*>& startable = hookLists[startableList];
    std::vector<Component*>& unstarted = hookLists[startList];
    size_t madeBefore = unstarted.size();
    size_t reached = 0;
    SortStartable(0);
    for (size_t i = 0; i < startable.size(); ++i) {
        Component* c = startable[i];
        if (!c) continue;
        size_t place = c->hookIndex[startList];
        bool waiting = place != SIZE_MAX;
        // With 10 unstarted at the beginning and place 6 reached, a component that becomes ready
        // at place 8 starts now, while one at place 3 or 12 stays listed for the next frame.
        if (waiting && (place >= madeBefore || place < reached)) continue;  // next frame
        startable[i] = nullptr;
        c->hookIndex[startableList] = SIZE_MAX;
        needsCompaction = true;
        // No longer active or enabled: it comes back when it is again.
        if (!waiting || c->started || !c->IsActiveAndEnabled()) continue;
        reached = place;
        c->started = true;
        unstarted[place] = nullptr;
        c->hookIndex[startList] = SIZE_MAX;
        size_t before = startable.size();
        c->OnStart();
        // Slots are nulled but not erased during the pass, so a changed size means OnStart made
        // more components ready. They were appended, and sorting the unvisited rest brings them
        // into creation order.
        if (startable.size() != before) SortStartable(i + 1);
    }
}

void Engine::SortStartable(size_t from) {
    std::vector<Component*>& startable = hookLists[startableList];
    // Null slots rank last, which keeps the comparison valid for entries already unregistered.
    auto place = [](const Component* c) { return c ? c->hookIndex[startList] : SIZE_MAX; };
    auto byPlace = [&](const Component* a, const Component* b) { return place(a) < place(b); };
    auto begin = startable.begin() + static_cast<std::ptrdiff_t>(from);
    if (std::is_sorted(begin, startable.end(), byPlace)) return;
    std::sort(begin, startable.end(), byPlace);
    // Sorting moved the entries, and Unregister finds a component's slot through this index, so it
    // must be written back.
    for (size_t i = from; i < startable.size(); ++i)
        if (startable[i]) startable[i]->hookIndex[startableList] = i;
}

void Engine::RunFixedSteps() {
    accumulator += clock.deltaTime;
    int steps = 0;
    // An accumulator of 0.05 with a step of 0.02 runs two steps and keeps 0.01. The step cap stops
    // a long stall from demanding ever more work.
    while (accumulator + stepEpsilon >= clock.fixedDeltaTime && steps < clock.maxFixedStepsPerFrame) {
        clock.inFixedStep = true;
        // Fixed hooks that read the delta time see the step length; the frame's own value is put
        // back after the loop.
        clock.deltaTime = clock.fixedDeltaTime;
        ForEachRunning(fixedUpdateList, [](Component& c) { c.OnFixedUpdate(); });
        for (auto& s : systems) s->FixedStep(clock.fixedDeltaTime);
        clock.fixedTime += clock.fixedDeltaTime;
        accumulator -= clock.fixedDeltaTime;
        ++steps;
    }
    // After a stall the world falls behind instead of spiralling.
    accumulator = std::clamp(accumulator, 0.0, static_cast<double>(clock.fixedDeltaTime));
    clock.inFixedStep = false;
    clock.deltaTime = std::min(clock.unscaledDeltaTime, clock.maximumDeltaTime) * clock.timeScale;
}

template <class Hook>
void Engine::ForEachRunning(HookList list, Hook hook) {
    // Components added by a hook wait for the next pass.
    const std::vector<Component*>& running = hookLists[list];
    size_t count = running.size();
    // Walked by index because a hook that registers a component may make the vector reallocate,
    // which would break iterators.
    for (size_t i = 0; i < count; ++i) {
        Component* c = running[i];
        if (c && c->started && c->IsActiveAndEnabled() && !IsPaused(c->sceneObject())) hook(*c);
    }
}

void Engine::SetScenePaused(bool paused) {
    scenePaused = paused;
    scheduler.SetPaused(paused);
}

// The engine's scene owns a root and a parent owns its child; the returned pointer is not owning.
// Only a root has its scene set here, and Detach uses the parent first to find the owning list.
SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = object.get();
    raw->live = true;
    if (parent) {
        raw->parent = parent;
        parent->children.push_back(std::move(object));
    } else {
        raw->scene = activeScene.get();
        activeScene->roots.push_back(std::move(object));
    }
    return raw;
}

namespace {

// Indexed by HookList value, so the order must follow the update, late update and fixed update
// lists. A new list placed before startList needs its entry here too.
constexpr uint8_t hookOfList[] = {hook::update, hook::lateUpdate, hook::fixedUpdate};

}  // namespace

void Engine::Register(Component& component) {
    ReserveForComponents();
    component.registryIndex = components.size();
    components.push_back(&component);
    for (int list = updateList; list < startList; ++list)
        if (component.hooks & hookOfList[list]) AddToList(static_cast<HookList>(list), component);
    AddToList(startList, component);
    MarkStartable(component);
}

// Every list of the frame holds at most about one entry per component (its hooks, a routine
// and its record, a destroy waiting, a root object): they keep room for twice the components
// registered (records for as many as there are), taken as components come (a level's load), so
// that a moment of play where many act at once (a crowd of enemies dying, bursts and sounds)
// grows none of them. A new scene's root list takes that room with its first component.
void Engine::ReserveForComponents() {
    // Room doubles as the count reaches it: at 256 components it becomes 512, at 512 it becomes
    // 1024.
    if (components.size() >= reservedForComponents) {
        reservedForComponents = std::max<size_t>(256, 2 * components.size());
        components.reserve(reservedForComponents);
        for (auto& list : hookLists) list.reserve(reservedForComponents);
        pendingDestroys.reserve(reservedForComponents);
        scheduler.Reserve(reservedForComponents / 2);
    }
    if (activeScene->roots.capacity() < reservedForComponents) activeScene->roots.reserve(reservedForComponents);
}

void Engine::AddToList(HookList list, Component& component) {
    component.hookIndex[list] = hookLists[list].size();
    hookLists[list].push_back(&component);
}

// May be called repeatedly: a component that has started, or is already listed, is not added
// again.
void Engine::MarkStartable(Component& c) {
    bool unstarted = c.hookIndex[startList] != SIZE_MAX;
    bool listed = c.hookIndex[startableList] != SIZE_MAX;
    if (unstarted && !listed && c.created && c.IsActiveAndEnabled()) AddToList(startableList, c);
}

// A disabled component on an active object still gets OnCreate, but not OnEnable until it is
// enabled.
void Engine::EnterActive(Component& c) {
    Ref<Component> ref(&c);
    if (!c.created) {
        // Set before the hook, so that enabling or activating from inside OnCreate does not create
        // it a second time.
        c.created = true;
        c.OnCreate();
    }
    // OnCreate may have destroyed, disabled or deactivated the component, so its state is checked
    // again.
    if (!ref || !c.enabled || !c.owner->ActiveInHierarchy()) return;
    MarkStartable(c);
    c.OnEnable();
}

void Engine::LeaveActive(Component& c) {
    if (c.created && c.enabled) c.OnDisable();
    scheduler.StopAll(&c);
}

void Engine::OnActiveChanged(SceneObject& object, bool nowActive) {
    std::vector<Ref<SceneObject>> objects = spareObjectLists.Take();
    std::vector<Ref<Component>> components = spareComponentLists.Take();
    CollectObjects(object, objects);
    for (auto& o : objects) {
        if (!o) continue;
        // A child that is inactive itself does not change.
        if (o.get() != &object && !o->activeSelf) continue;
        // Skips objects below an inactive ancestor, and those that an earlier hook in this loop
        // has switched off again.
        if (nowActive && !o->ActiveInHierarchy()) continue;
        components.clear();
        AddComponentsOf(*o, components);
        for (auto& c : components) {
            if (!c) continue;
            if (nowActive) EnterActive(*c);
            else LeaveActive(*c);
        }
    }
    spareComponentLists.Give(components);
    spareObjectLists.Give(objects);
}

// Disabling one component leaves its routines running; they are stopped when its object goes
// inactive, in LeaveActive, or when it is unregistered.
void Engine::OnEnabledChanged(Component& component) {
    if (component.enabled) EnterActive(component);
    else if (component.created) component.OnDisable();
}

// Only queues the request: even with no delay the object lives until the end of the frame. The
// delay counts in game time, which stands still during a scene pause, and a negative one counts as
// 0.
void Engine::Destroy(SceneObject* object, float delay) {
    if (!object) return;
    pendingDestroys.push_back({object, nullptr, clock.time + std::max(delay, 0.0f)});
}

void Engine::Destroy(Component* component, float delay) {
    if (!component) return;
    pendingDestroys.push_back({nullptr, component, clock.time + std::max(delay, 0.0f)});
}

void Engine::ProcessDestroys() {
    // Destroy hooks may destroy more: repeat until nothing due is left.
    std::vector<PendingDestroy> due = spareDestroyLists.Take();
    due.reserve(pendingDestroys.capacity());  // grows only after the registry grew
    // The limit ends a chain of hooks that keep destroying more; whatever is still queued waits
    // for the next frame.
    for (int round = 0; round < 16; ++round) {
        due.clear();
        // Due entries are copied out first because DestroyNow runs hooks that may add to
        // pendingDestroys. An entry whose target is already gone is dropped, which also covers an
        // object queued twice.
        std::erase_if(pendingDestroys, [&](PendingDestroy& p) {
            if (!p.object && !p.component) return true;
            if (p.time > clock.time + stepEpsilon) return false;
            due.push_back(p);
            return true;
        });
        if (due.empty()) break;
        for (auto& p : due) {
            if (p.object) DestroyNow(*p.object);
            else if (p.component) DestroyNow(*p.component);
        }
    }
    spareDestroyLists.Give(due);
}

// Runs each stage over the whole tree before the next: OnDisable, then OnDestroy, then
// unregistering. A hook can thus still use its neighbours. Freeing the objects is left to the
// caller.
void Engine::Teardown(SceneObject& object) {
    std::vector<Ref<SceneObject>> objects = spareObjectLists.Take();
    std::vector<Ref<Component>> all = spareComponentLists.Take();
    CollectObjects(object, objects);
    for (auto& o : objects) AddComponentsOf(*o, all);
    for (auto& c : all)
        if (c && c->created && c->enabled && c->owner->ActiveInHierarchy()) c->OnDisable();
    for (auto& c : all)
        if (c && c->created) c->OnDestroy();
    for (auto& c : all)
        if (c) Unregister(*c);
    spareComponentLists.Give(all);
    spareObjectLists.Give(objects);
}

void Engine::Unregister(Component& c) {
    scheduler.StopAll(&c);
    // The slot is cleared only if it really holds this component. SIZE_MAX fails the range test,
    // so a component that was never registered, or is unregistered twice, touches no other entry.
    if (c.registryIndex < components.size() && components[c.registryIndex] == &c)
        components[c.registryIndex] = nullptr;
    c.registryIndex = SIZE_MAX;
    for (int list = 0; list < hookListCount; ++list) {
        size_t& index = c.hookIndex[list];
        if (index < hookLists[list].size() && hookLists[list][index] == &c) hookLists[list][index] = nullptr;
        index = SIZE_MAX;
    }
    needsCompaction = true;
}

void Engine::DestroyNow(SceneObject& object) {
    // Hooks run by Teardown might delete the object, so it is used again only if the reference
    // still holds.
    Ref<SceneObject> ref(&object);
    Teardown(object);
    if (!ref) return;
    std::unique_ptr<SceneObject> owned = Detach(object);
    owned.reset();
}

void Engine::DestroyNow(Component& component) {
    if (component.created && component.enabled && component.owner->ActiveInHierarchy()) component.OnDisable();
    if (component.created) component.OnDestroy();
    Unregister(component);
    SceneObject& owner = *component.owner;
    auto& list = owner.components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
    // Rebuilt from the remaining components, since another one may share a hook bit with the one
    // removed.
    owner.componentHooks = 0;
    for (auto& c : list) owner.componentHooks |= c->hooks;
}

std::unique_ptr<SceneObject> Engine::Detach(SceneObject& object) {
    auto& list = object.parent ? object.parent->children
                               : (object.scene ? object.scene->roots : activeScene->roots);
    auto it = std::find_if(list.begin(), list.end(), [&](auto& o) { return o.get() == &object; });
    // A root may be absent from its list, as while UnloadActiveScene holds the roots in a local
    // vector; the caller then gets null and owns nothing.
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

void Engine::KeepAcrossScenes(SceneObject* object) {
    if (!object) return;
    // A child can not be kept alone: its whole tree moves with the root. Repeating the call
    // changes nothing.
    SceneObject* root = object;
    while (root->parent) root = root->parent;
    if (root->scene == persistentScene.get()) return;
    auto owned = Detach(*root);
    if (!owned) return;
    root->scene = persistentScene.get();
    persistentScene->roots.push_back(std::move(owned));
}

SceneObject* Engine::Find(std::string_view path) const {
    for (Scene* scene : {activeScene.get(), persistentScene.get()}) {
        SceneObject* found = scene->Find(path);
        // An inactive match in the active scene does not end the search; the persistent scene is
        // tried next.
        if (found && found->ActiveInHierarchy()) return found;
    }
    return nullptr;
}

// Only records the request, which is carried out at the end of the frame; a later call replaces an
// earlier one. A name outside the build list is passed on with index -1.
void Engine::LoadScene(const std::string& name) {
    auto it = std::find(buildList.begin(), buildList.end(), name);
    int index = it == buildList.end() ? -1 : static_cast<int>(it - buildList.begin());
    pendingLoad = PendingLoad{name, index};
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
        Log::Error("No scene has build index " + std::to_string(buildIndex));
        return;
    }
    pendingLoad = PendingLoad{buildList[buildIndex], buildIndex};
}

void Engine::ProcessSceneLoad() {
    if (!pendingLoad) return;
    PendingLoad load = *pendingLoad;
    // Cleared before the load, so a LoadScene call from a hook of the new scene is kept for the
    // next frame.
    pendingLoad.reset();
    if (!sceneFactory) {
        Log::Error("No scene loader: can not load " + load.name);
        return;
    }
    std::unique_ptr<Scene> scene = sceneFactory(load.name, load.buildIndex);
    if (!scene) return;  // the factory said why; the current scene stays
    InstallScene(std::move(scene));
}

void Engine::UnloadActiveScene() {
    // Hooks may create objects in the scene being unloaded: those go too.
    for (int round = 0; round < 4 && !activeScene->roots.empty(); ++round) {
        // Moved out first, so that objects created by the teardown hooks land in the emptied list
        // and are handled in the next round.
        auto roots = std::move(activeScene->roots);
        activeScene->roots.clear();
        for (auto& root : roots) Teardown(*root);
        roots.clear();
    }
    // A pause belongs to the scene that set it; without this the next scene would begin paused.
    SetScenePaused(false);
    for (auto& s : systems) s->SceneUnloaded();
}

void Engine::InstallScene(std::unique_ptr<Scene> scene) {
    UnloadActiveScene();
    activeScene = std::move(scene);
    std::vector<SceneObject*> roots;
    for (auto& root : activeScene->roots) {
        root->scene = activeScene.get();
        root->parent = nullptr;
        roots.push_back(root.get());
    }
    SceneObject::HierarchyChanged();
    ActivateAll(roots);
}

void Engine::ActivateAll(const std::vector<SceneObject*>& roots) { ActivateTrees(roots.data(), roots.size()); }

void Engine::Activate(SceneObject& root) {
    SceneObject* one = &root;
    ActivateTrees(&one, 1);
}

void Engine::ActivateTrees(SceneObject* const* roots, size_t count) {
    std::vector<Ref<SceneObject>> objects = spareObjectLists.Take();
    std::vector<Ref<Component>> components = spareComponentLists.Take();
    for (size_t i = 0; i < count; ++i) CollectObjects(*roots[i], objects);
    // All components are registered before any hook runs, so OnCreate meets a complete scene, and
    // starts follow tree order.
    for (auto& object : objects) {
        object->live = true;
        for (auto& c : object->components) Register(*c);
    }
    for (auto& object : objects) {
        if (!object || !object->ActiveInHierarchy()) continue;
        components.clear();
        AddComponentsOf(*object, components);
        // An earlier hook may already have activated this component, so created ones are passed
        // over.
        for (auto& c : components)
            if (c && !c->created) EnterActive(*c);
    }
    spareComponentLists.Give(components);
    spareObjectLists.Give(objects);
}

void Engine::CompactComponents() {
    if (!needsCompaction) return;
    needsCompaction = false;
    // Closing gaps shifts positions: in A, null, B the last moves from 2 to 1, so the stored
    // indices are renumbered. No list may be in use by a loop at this point.
    std::erase(components, nullptr);
    for (size_t i = 0; i < components.size(); ++i) components[i]->registryIndex = i;
    for (int list = 0; list < hookListCount; ++list) {
        std::erase(hookLists[list], nullptr);
        for (size_t i = 0; i < hookLists[list].size(); ++i) hookLists[list][i]->hookIndex[list] = i;
    }
}

void Engine::Quit() {
    quitRequested = true;
    if (quitDelivered) return;
    quitDelivered = true;
    // The hook goes out once, however often Quit is called. The count is taken beforehand, so
    // components made by a quit hook are not told.
    size_t count = components.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components[i]; c && c->created) c->OnApplicationQuit();
}

}  // namespace engine

namespace engine {

bool RoutineHandle::IsRunning() const {
    Engine* engine = Engine::CurrentOrNull();
    return engine && id != 0 && engine->Routines().IsRunning(id);
}

// Needs a running engine, unlike the two stop calls below, which do nothing without one.
RoutineHandle StartRoutine(Component* owner, Routine routine) {
    return Engine::Current().Routines().Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
    if (Engine* engine = Engine::CurrentOrNull(); engine && !handle.Empty()) engine->Routines().Stop(handle.Id());
}

void StopAllRoutines(Component* owner) {
    if (Engine* engine = Engine::CurrentOrNull()) engine->Routines().StopAll(owner);
}

}  // namespace engine
