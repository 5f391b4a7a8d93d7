#pragma once
// Counts the heap allocations of the whole process (operator new replaced), so a bench can
// print how many a frame makes, and those of the calling thread apart (workers, such as the
// preferences writer, allocate at their own moments). Link AllocationCounter.cpp into the bench
// to use it.
#include <cstdint>

namespace bench {

uint64_t AllocationCount();
uint64_t ThisThreadAllocationCount();
// With BENCH_ALLOCATION_TRACE in the environment, every allocation between TraceAllocations(true)
// and TraceAllocations(false) prints its call stack on stderr; without it, these do nothing.
void TraceAllocations(bool on);

}  // namespace bench
