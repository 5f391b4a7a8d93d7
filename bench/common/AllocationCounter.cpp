#include "bench/common/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};
thread_local uint64_t threadAllocations = 0;

// Tracing: with BENCH_ALLOCATION_TRACE set, every allocation counted while a bench has armed the
// trace prints its call stack on stderr (module+offset; addr2line -f -C -e MODULE OFFSET names it).
std::atomic<bool> traceArmed{false};
thread_local bool tracing = false;  // backtrace() itself may allocate

bool TraceWanted() {
    static const bool wanted = std::getenv("BENCH_ALLOCATION_TRACE") != nullptr;
    return wanted;
}

void Trace(std::size_t size) {
    if (!traceArmed.load(std::memory_order_relaxed) || tracing) return;
    tracing = true;
    void* frames[32];
    int depth = backtrace(frames, 32);
    char line[64];
    int length = std::snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
    if (length > 0 && write(STDERR_FILENO, line, static_cast<size_t>(length)) == length)
        backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    tracing = false;
}

void Count(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    Trace(size);
}

void* Allocate(std::size_t size) {
    Count(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Count(size);
    auto a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

uint64_t bench::AllocationCount() { return allocations.load(std::memory_order_relaxed); }
uint64_t bench::ThisThreadAllocationCount() { return threadAllocations; }

void bench::TraceAllocations(bool on) {
    if (!TraceWanted()) return;
    if (on) {
        // The first backtrace loads the unwinder (allocating): before arming.
        void* frame[1];
        backtrace(frame, 1);
    }
    static const char mark[] = "allocation trace armed\n";
    if (on && write(STDERR_FILENO, mark, sizeof mark - 1) < 0) return;
    traceArmed.store(on, std::memory_order_relaxed);
}

// The array and nothrow forms call these by default.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
