#pragma once
// Asks the processor to start loading memory that a loop is about to read. Passes over many
// objects whose memory went cold (each pass over the bodies follows a physics step that evicted
// them) otherwise wait for one object after the other; asked for a few items ahead, the loads
// overlap. A hint only: nothing about the results changes.
#include <cstddef>
#include <cstdint>

namespace engine {

inline void Prefetch(const void* begin, const void* end) {
    constexpr uintptr_t line = 64;
    for (uintptr_t p = reinterpret_cast<uintptr_t>(begin) & ~(line - 1); p < reinterpret_cast<uintptr_t>(end); p += line)
        __builtin_prefetch(reinterpret_cast<const void*>(p));
}

template <class T>
void PrefetchObject(const T* object) {
    Prefetch(object, object + 1);
}

}  // namespace engine
