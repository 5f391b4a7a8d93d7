#pragma once
// Asks the processor to start loading memory that a loop is about to read. Passes over many
// objects whose memory went cold (each pass over the bodies follows a physics step that evicted
// them) otherwise wait for one object after the other; asked for a few items ahead, the loads
// overlap. A hint only: nothing about the results changes.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

inline void PrefetchLine(const void* address) {
    __builtin_prefetch(address);
#if defined(__GNUC__) && !defined(__clang__)
    // GCC counts the hint as no effect at all: a function made only of hints and loads (a
    // handle's Prefetch) is taken for one without effects, and its calls are dropped. This
    // empty statement, which emits nothing, keeps them.
    asm volatile("" : : "r"(address));
#endif
}

inline void Prefetch(const void* begin, const void* end) {
    constexpr uintptr_t line = 64;
    for (uintptr_t p = reinterpret_cast<uintptr_t>(begin) & ~(line - 1); p < reinterpret_cast<uintptr_t>(end); p += line)
        PrefetchLine(reinterpret_cast<const void*>(p));
}

template <class T>
void PrefetchObject(const T* object) {
    Prefetch(object, object + 1);
}

// Visits every item of a list in order (the list may grow or shrink meanwhile). While visiting
// item i it lets `prefetchItem` ask for item i + 2·ahead's memory (all of it, or the part the
// pass reads), and `prefetchState` ask for what item i + ahead points to (loaded by then), so
// that the loads of several items overlap.
template <size_t ahead, class List, class PrefetchItem, class PrefetchState, class Visit>
void ForEachPrefetched(const List& items, PrefetchItem prefetchItem, PrefetchState prefetchState, Visit visit) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + 2 * ahead < items.size()) prefetchItem(items[i + 2 * ahead]);
        if (i + ahead < items.size()) prefetchState(items[i + ahead]);
        visit(items[i]);
    }
}

// The same, asking for item i + 2·ahead's own memory: items are pointers or handles with a
// Prefetch() of their own (Ref).
template <size_t ahead, class List, class PrefetchState, class Visit>
void ForEachPrefetched(const List& items, PrefetchState prefetchState, Visit visit) {
    ForEachPrefetched<ahead>(
        items,
        [](const auto& later) {
            if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(later)>>) PrefetchObject(later);
            else later.Prefetch();
        },
        prefetchState, visit);
}

}  // namespace engine
