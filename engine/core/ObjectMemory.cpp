/*
 * Serves blocks of up to 64 KB from free lists by size class, under one mutex. Allocate pops the
 * head of a list, cutting a new slab when it is empty, and Release pushes the block back, so the
 * last one freed is the first reused. Blocks carry no header: the class is computed from the size
 * both times, so Release must get the size that Allocate got.
 */
#include "engine/core/ObjectMemory.h"

#include <algorithm>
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

// Classes of 16 bytes up to 2 KB (objects), then of powers of two up to 64 KB (a particle
// buffer, a long curve); bigger blocks go to the heap directly.
constexpr size_t granule = 16;  // every block keeps new's alignment
constexpr size_t smallest = 2048;
constexpr size_t largest = 64 * 1024;
constexpr size_t smallClasses = smallest / granule;
constexpr size_t classCount = smallClasses + 5;  // 4, 8, 16, 32 and 64 KB
constexpr size_t slabBytes = 32 * 1024;  // taken from the heap at once: 16 blocks or more, or one

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;
    std::array<FreeBlock*, classCount> free{};
    std::array<size_t, classCount> freeCount{};
    std::vector<void*> slabs;  // kept reachable, for leak checkers
    uint64_t heapAllocations = 0;
};

Pools& State() {
    static Pools* pools = new Pools;  // outlives every static object that frees into it
    return *pools;
}

// Rounds up to a class: 1 to 16 bytes give 0, 17 gives 1 and 2048 gives 127; 2049 gives 128, the 4
// KB class.
size_t ClassOf(size_t size) {
    if (size <= smallest) return (size + granule - 1) / granule - 1;
    size_t cls = smallClasses;
    for (size_t block = smallest * 2; block < size; block *= 2) ++cls;
    return cls;
}

size_t BlockSize(size_t cls) { return cls < smallClasses ? (cls + 1) * granule : smallest << (cls - smallClasses + 1); }

// Classes up to 2 KB get 16 blocks a slab, 4 KB gets 8, and 64 KB, where the division gives 0,
// gets 1.
size_t BlocksPerSlab(size_t cls) {
    size_t size = BlockSize(cls);
    return size <= slabBytes / 16 ? 16 : std::max<size_t>(1, slabBytes / size);
}

void Push(Pools& pools, size_t cls, void* block) {
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pools.free[cls];
    pools.free[cls] = b;
    pools.freeCount[cls]++;
    // Comes after the link is written into the block; under AddressSanitizer a later touch of the
    // freed memory is then reported.
    ENGINE_POISON(block, BlockSize(cls));
}

void AddSlab(Pools& pools, size_t cls) {
    size_t blocks = BlocksPerSlab(cls), blockSize = BlockSize(cls);
    auto* slab = static_cast<char*>(::operator new(blockSize * blocks));
    pools.slabs.push_back(slab);
    pools.heapAllocations++;
    // Pushed from last to first, so the slab's blocks are handed out in rising address order.
    for (size_t i = blocks; i-- > 0;) Push(pools, cls, slab + i * blockSize);
}

}  // namespace

void* ObjectMemory::Allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > largest) return ::operator new(size);
    Pools& pools = State();
    size_t cls = ClassOf(size);
    size_t blockSize = BlockSize(cls);
    std::lock_guard lock(pools.mutex);
    if (!pools.free[cls]) AddSlab(pools, cls);
    FreeBlock* block = pools.free[cls];
    // Must precede the read of next, which lies inside the poisoned block.
    ENGINE_UNPOISON(block, blockSize);
    pools.free[cls] = block->next;
    pools.freeCount[cls]--;
    return block;
}

void ObjectMemory::Reserve(size_t size, size_t count) {
    if (size == 0 || size > largest) return;
    Pools& pools = State();
    size_t cls = ClassOf(size);
    std::lock_guard lock(pools.mutex);
    while (pools.freeCount[cls] < count) AddSlab(pools, cls);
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

// Counts slabs only; blocks over 64 KB are not included.
uint64_t ObjectMemory::HeapAllocations() {
    Pools& pools = State();
    std::lock_guard lock(pools.mutex);
    return pools.heapAllocations;
}

}  // namespace engine
