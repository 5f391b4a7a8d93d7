/*
 * Maintains the object tree: who owns whom, which objects are active, and which components sit on
 * them. Activity is worked out on demand and cached against one global epoch, so a change to a
 * flag or parent link must bump the epoch before activity is read again. Changes to live objects
 * are reported to the Engine, while objects still being built only record their state.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name(std::move(name)) {}

// Components go before children are torn down, each while its object still exists.
SceneObject::~SceneObject() {
    components.clear();
    children.clear();
}

bool SceneObject::RefreshActiveInHierarchy() const {
    // The parent's answer may recurse up to the root. Storing the epoch makes later reads cheap
    // until the next hierarchy change anywhere.
    activeInHierarchy = activeSelf && (!parent || parent->ActiveInHierarchy());
    activeEpoch = hierarchyEpoch;
    return activeInHierarchy;
}

bool SceneObject::RunsWhilePaused() const {
    for (const SceneObject* o = this; o; o = o->parent)
        if (o->runsWhilePaused) return true;
    return false;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) return;
    // Activity is compared before and after because the own flag may not matter: switching on a
    // child of an inactive parent changes nothing in the hierarchy, so the Engine is not told.
    bool before = ActiveInHierarchy();
    activeSelf = active;
    HierarchyChanged();
    bool after = ActiveInHierarchy();
    if (live && before != after) Engine::Current().OnActiveChanged(*this, after);
}

void SceneObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
    Component& c = *component;
    c.owner = this;
    c.hooks = hooks;
    // typeid of the reference gives the component's dynamic type, so the registry lookup uses the
    // derived class.
    c.type = ComponentRegistry::Find(typeid(c));
    components.push_back(std::move(component));
    componentHooks |= hooks;
    if (!live) return;
    Engine& engine = Engine::Current();
    engine.Register(c);
    if (ActiveInHierarchy()) engine.EnterActive(c);
}

Scene* SceneObject::OwningScene() const {
    const SceneObject* root = this;
    while (root->parent) root = root->parent;
    return root->scene;
}

namespace {

std::unique_ptr<SceneObject> TakeFrom(std::vector<std::unique_ptr<SceneObject>>& list, SceneObject* object) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& o) { return o.get() == object; });
    if (it == list.end()) return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy the object.
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

}  // namespace

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // The walk starts at newParent itself, so parenting an object to itself is refused too.
    for (SceneObject* p = newParent; p; p = p->parent)
        if (p == this) {
            Log::Error("An object can not become a child of its own descendant: " + name);
            return;
        }
    // The world pose and activity must be read before relinking, since afterwards they would be
    // computed through the new parent.
    glm::vec3 position = transform.Position();
    glm::quat rotation = transform.Rotation();
    glm::vec3 scale = transform.LossyScale();
    bool wasActive = ActiveInHierarchy();

    Scene* ownScene = OwningScene();
    std::unique_ptr<SceneObject> owned =
        parent ? TakeFrom(parent->children, this) : (scene ? TakeFrom(scene->roots, this) : nullptr);
    if (!owned) {
        Log::Error("SetParent of an object that nothing owns: " + name);
        return;
    }
    // The link changes before ParentChanged, which walks the new ancestors.
    parent = newParent;
    HierarchyChanged();
    transform.ParentChanged();  // under another parent: another world pose
    if (newParent) {
        scene = nullptr;
        newParent->children.push_back(std::move(owned));
    } else {
        scene = ownScene;
        ownScene->roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        // Lossy scale multiplies down the tree, so division recovers the local one: world scale 2
        // under a parent of scale 4 gives 0.5.
        glm::vec3 parentScale = newParent ? newParent->transform.LossyScale() : glm::vec3(1);
        transform.SetLocalScale(scale / parentScale);
    }
    bool isActive = ActiveInHierarchy();
    if (live && wasActive != isActive) Engine::Current().OnActiveChanged(*this, isActive);
}

// For "ragdoll/spine0" the first pass takes "ragdoll" and leaves "spine0". Empty parts and "." are
// skipped, so an empty path returns this object. The first child with a matching name is followed,
// without going back to try a sibling of the same name.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const SceneObject* next = nullptr;
        for (auto& child : current->children)
            if (child->name == part) {
                next = child.get();
                break;
            }
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const { return parent ? parent->Path() + "/" + name : name; }

}  // namespace engine
