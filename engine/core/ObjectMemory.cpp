#include "engine/core/ObjectMemory.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ENGINE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ENGINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ENGINE_POISON(p, n) ((void)(p), (void)(n))
#define ENGINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace {

constexpr size_t granule = 16;     // every block keeps new's alignment
constexpr size_t largest = 2048;  // bigger blocks go to the heap directly
constexpr size_t classCount = largest / granule;
constexpr size_t blocksPerSlab = 16;  // blocks of a class taken from the heap at once

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;
    std::array<FreeBlock*, classCount> free{};
    std::vector<void*> slabs;  // kept reachable, for leak checkers
    uint64_t heapAllocations = 0;
};

Pools& State() {
    static Pools* pools = new Pools;  // outlives every static object that frees into it
    return *pools;
}

size_t ClassOf(size_t size) { return (size + granule - 1) / granule - 1; }

void Push(Pools& pools, size_t cls, void* block) {
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pools.free[cls];
    pools.free[cls] = b;
    ENGINE_POISON(block, (cls + 1) * granule);
}

}  // namespace

void* ObjectMemory::Allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > largest) return ::operator new(size);
    Pools& pools = State();
    size_t cls = ClassOf(size);
    size_t blockSize = (cls + 1) * granule;
    std::lock_guard lock(pools.mutex);
    if (!pools.free[cls]) {
        auto* slab = static_cast<char*>(::operator new(blockSize * blocksPerSlab));
        pools.slabs.push_back(slab);
        pools.heapAllocations++;
        for (size_t i = blocksPerSlab; i-- > 0;) Push(pools, cls, slab + i * blockSize);
    }
    FreeBlock* block = pools.free[cls];
    ENGINE_UNPOISON(block, blockSize);
    pools.free[cls] = block->next;
    return block;
}

void ObjectMemory::Release(void* block, size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > largest) {
        ::operator delete(block);
        return;
    }
    Pools& pools = State();
    std::lock_guard lock(pools.mutex);
    Push(pools, ClassOf(size), block);
}

uint64_t ObjectMemory::HeapAllocations() {
    Pools& pools = State();
    std::lock_guard lock(pools.mutex);
    return pools.heapAllocations;
}

}  // namespace engine
