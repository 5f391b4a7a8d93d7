// Recycled object memory: effects that make and destroy objects every frame stop taking memory
// from the heap, and handles to a destroyed object stay null when its memory is reused.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/ObjectMemory.h"

using namespace engine;

namespace {

struct Effect : Component {
    float lifetime = 0;
    void OnUpdate() override { lifetime += 1; }
};

// One effect a frame, each living three frames, as a sound or a particle burst does.
SceneObject* StartEffect(Engine& engine) {
    SceneObject* object = engine.CreateObject("Effect");
    object->AddComponent<Effect>();
    engine.Destroy(object, 0.05f);
    return object;
}

TEST(ObjectMemoryTest, EffectsInSteadyStateTakeNoHeapMemory) {
    Engine engine;
    for (int i = 0; i < 100; ++i) {
        StartEffect(engine);
        engine.Frame(0.02);
    }
    uint64_t heap = ObjectMemory::HeapAllocations();
    for (int i = 0; i < 1000; ++i) {
        StartEffect(engine);
        engine.Frame(0.02);
    }
    EXPECT_EQ(ObjectMemory::HeapAllocations(), heap);
    EXPECT_LE(engine.ActiveScene().roots.size(), 4u);
}

TEST(ObjectMemoryTest, HandlesToADestroyedObjectStayNullWhenItsMemoryIsReused) {
    Engine engine;
    SceneObject* first = engine.CreateObject("first");
    Ref<SceneObject> handle(first);
    Ref<Effect> component(first->AddComponent<Effect>());
    engine.Destroy(first);
    engine.Frame(0.02);
    // The freed blocks come back first for objects of the same size.
    SceneObject* second = engine.CreateObject("second");
    second->AddComponent<Effect>();
    ASSERT_EQ(second, first);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_EQ(Ref<SceneObject>(second).get(), second);
}

TEST(ObjectMemoryTest, BlocksOfEverySizeKeepTheirContents) {
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (size_t size : {1, 15, 16, 17, 100, 2048, 2049, 5000, 65536, 65537, 100000}) {
        auto* block = static_cast<unsigned char*>(ObjectMemory::Allocate(size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        for (size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(size + i);
        blocks.emplace_back(block, size);
    }
    for (auto [block, size] : blocks) {
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(size + i)) << size;
        ObjectMemory::Release(block, size);
    }
}

}  // namespace
