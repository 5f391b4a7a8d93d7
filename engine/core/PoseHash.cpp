/*
 * Folds the object trees of both scenes, persistent first, into one running hash. Each object adds
 * its own active flag and local pose before its children, inactive objects included. Sibling order
 * matters, since every byte is mixed into the result so far.
 */
#include "engine/core/PoseHash.h"

#include <cstring>

#include "engine/core/Engine.h"

namespace engine {
namespace {

void AddObject(const SceneObject& object, PoseHash& hash) {
    const Transform& t = object.transform;
    hash.Add(static_cast<uint32_t>(object.ActiveSelf()));
    for (float value : {t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localRotation().w, t.localRotation().x,
                        t.localRotation().y, t.localRotation().z, t.localScale().x, t.localScale().y, t.localScale().z})
        hash.Add(value);
    // The count marks where a list of children ends, so differently nested trees feed different
    // sequences.
    hash.Add(static_cast<uint32_t>(object.Children().size()));
    for (auto& child : object.Children()) AddObject(*child, hash);
}

void AddScene(const Scene& scene, PoseHash& hash) {
    hash.Add(static_cast<uint32_t>(scene.roots.size()));
    for (auto& root : scene.roots) AddObject(*root, hash);
}

}  // namespace

void PoseHash::Add(uint32_t value) {
    // One FNV-1a step per byte, lowest first, whatever the machine's byte order.
    for (int i = 0; i < 4; ++i, value >>= 8) hash = (hash ^ (value & 0xff)) * 1099511628211ull;
}

// memcpy, not std::bit_cast: the web build's older libc++ has no bit_cast.
void PoseHash::Add(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
}

void AddScenePoses(Engine& engine, PoseHash& hash) {
    AddScene(engine.PersistentScene(), hash);
    AddScene(engine.ActiveScene(), hash);
}

}  // namespace engine
