#pragma once
// The runtime: scenes and their objects, the frame loop in its fixed order, clocks,
// routines, deferred destruction and scene loading.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();
    // The number of the running engine, counted from 1 in this process (0: none runs). State
    // kept for one run of the game (a process-wide service) can tell a later engine by it.
    static uint64_t CurrentRun();

    // One whole frame lasting realDelta seconds of real time.
    void Frame(double realDelta);

    Clock clock;
    Scheduler& Routines() { return scheduler; }
    // How far game time is past the last physics step, in fixed steps (0..1).
    float FixedStepAlpha() const { return static_cast<float>(accumulator / clock.fixedDeltaTime); }

    // Pausing the scene stops its world whole: game time, the physics steps, and the hooks,
    // animators and routines of every object except those that run while paused (the
    // interface), which go on at real speed. Real-time waits of stopped routines are put off
    // by the time spent paused; loading a scene ends the pause.
    void SetScenePaused(bool paused);
    bool ScenePaused() const { return scenePaused; }
    bool IsPaused(const SceneObject& object) const { return scenePaused && !object.RunsWhilePaused(); }

    // Objects. A new object goes into the active scene, or under its parent.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    void KeepAcrossScenes(SceneObject* object);

    // Scenes. Loads take effect at the end of the frame.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    Scene& ActiveScene() { return *activeScene; }
    Scene& PersistentScene() { return *persistentScene; }
    // Puts a scene that was built elsewhere (a loader, a test) in place of the active one now.
    void InstallScene(std::unique_ptr<Scene> scene);
    // Builds the scene of that name; null (after logging why) when it can not be built.
    using SceneFactory = std::function<std::unique_ptr<Scene>(const std::string& name, int buildIndex)>;
    void SetSceneFactory(SceneFactory factory) { sceneFactory = std::move(factory); }
    // Scene names in build order.
    std::vector<std::string> buildList;

    // Makes objects built outside the engine (a scene, a template instance) live: their
    // components are created and enabled, object by object, and start before their first frame.
    void Activate(SceneObject& root);
    void ActivateAll(const std::vector<SceneObject*>& roots);

    // Every live component in creation order (null entries are destroyed ones).
    const std::vector<Component*>& AllComponents() const { return components; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components)
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->sceneObject().ActiveInHierarchy()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> result;
        for (Component* c : components)
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->sceneObject().ActiveInHierarchy()))
                result.push_back(t);
        return result;
    }
    // An active object by name or path, in the active scene, then the persistent one.
    SceneObject* Find(std::string_view path) const;

    // Systems of the modules, called at their phases.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Quitting: every component hears OnApplicationQuit once.
    void Quit();
    bool QuitRequested() const { return quitRequested; }

    // Internal to the object model.
    void Register(Component& component);
    void OnActiveChanged(SceneObject& object, bool nowActive);
    void OnEnabledChanged(Component& component);
    // Creates and enables a component that joined an active object.
    void EnterActive(Component& component);

private:
    void RunStarts();
    void RunFixedSteps();
    enum HookList { updateList, lateUpdateList, fixedUpdateList, startList, startableList, hookListCount };
    template <class Hook>
    void ForEachRunning(HookList list, Hook hook);
    void AddToList(HookList list, Component& component);
    // Puts a created, active and enabled component that has not started on the startable list.
    void MarkStartable(Component& component);
    // Puts startable[from, end) in creation order.
    void SortStartable(size_t from);
    void LeaveActive(Component& component);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void Teardown(SceneObject& object);
    void Unregister(Component& component);
    void ReserveForComponents();
    void CompactComponents();
    void ProcessDestroys();
    // Registers every component of the trees, then creates and enables the active ones.
    void ActivateTrees(SceneObject* const* roots, size_t count);
    void ProcessSceneLoad();
    void UnloadActiveScene();
    std::unique_ptr<SceneObject> Detach(SceneObject& object);

    Scheduler scheduler{clock};
    double accumulator = 0;  // game time not yet stepped by physics
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> persistentScene;
    std::vector<Component*> components;
    // The components of each per-frame hook, and those not started yet, in creation order
    // (null entries: destroyed, or started); and those of the unstarted that are ready to start
    // (created, active and enabled), in the order they became so: the start pass walks only these.
    std::vector<Component*> hookLists[hookListCount];
    bool needsCompaction = false;
    size_t reservedForComponents = 0;
    std::vector<std::unique_ptr<EngineSystem>> systems;

    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double time;
    };
    std::vector<PendingDestroy> pendingDestroys;

    // Lists a pass needs for a moment, kept with their storage: making and destroying an
    // object allocates nothing for them. Hooks may start another pass meanwhile, so each pass
    // takes its own list and gives it back.
    template <class T>
    struct SpareLists {
        std::vector<std::vector<T>> spare;
        std::vector<T> Take() {
            if (spare.empty()) return {};
            std::vector<T> list = std::move(spare.back());
            spare.pop_back();
            return list;
        }
        void Give(std::vector<T>& list) {
            list.clear();
            spare.push_back(std::move(list));
        }
    };
    SpareLists<Ref<SceneObject>> spareObjectLists;
    SpareLists<Ref<Component>> spareComponentLists;
    SpareLists<PendingDestroy> spareDestroyLists;

    struct PendingLoad {
        std::string name;
        int buildIndex;
    };
    std::optional<PendingLoad> pendingLoad;
    SceneFactory sceneFactory;
    uint64_t run = 0;
    bool quitRequested = false;
    bool quitDelivered = false;
    bool scenePaused = false;
};

// Free forms of the object-model operations the game calls everywhere.
inline void Destroy(SceneObject* object, float delay = 0) { Engine::Current().Destroy(object, delay); }
inline void Destroy(Component* component, float delay = 0) { Engine::Current().Destroy(component, delay); }
inline void KeepAcrossScenes(SceneObject* object) { Engine::Current().KeepAcrossScenes(object); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
