#pragma once
// Counts the heap allocations of the whole process (operator new replaced), so a bench can
// print how many a frame makes. Link AllocationCounter.cpp into the bench to use it.
#include <cstdint>

namespace bench {

uint64_t AllocationCount();

}  // namespace bench
