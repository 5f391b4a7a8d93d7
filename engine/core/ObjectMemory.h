#pragma once
// Memory of scene objects, components, their life records and the lists they own: free lists
// by size class. Effects make a fresh object each time (a sound, a particle burst) and destroy
// it a moment later; with these lists the next one reuses that memory instead of asking the
// heap. Blocks are never given back: the lists hold at most what was alive at the busiest moment.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ObjectMemory {
public:
    static void* Allocate(size_t size);
    static void Release(void* block, size_t size) noexcept;
    // At least that many free blocks for objects of that size, taken from the heap now (at a
    // load) rather than when play first needs them all at once.
    static void Reserve(size_t size, size_t count);
    // Blocks taken from the heap so far (a steady state takes none).
    static uint64_t HeapAllocations();
};

// For standard containers and shared pointers of engine objects.
template <class T>
struct ObjectAllocator {
    using value_type = T;
    ObjectAllocator() = default;
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(ObjectMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { ObjectMemory::Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjectAllocator<U>&) const {
        return true;
    }
};

// A list whose storage comes from (and goes back to) the object memory: the lists of an
// effect's components (particles, keys of its curves) cost the heap nothing once warm.
template <class T>
using ObjectVector = std::vector<T, ObjectAllocator<T>>;

}  // namespace engine
