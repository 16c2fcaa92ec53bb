#include "PeakMemory.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace vm::bench {
namespace {

// Freed memory stays with the process, as in a program that has been running
// for a while: otherwise whichever parse runs on a shrunken heap pays page
// faults the others do not, and the ratios measure the order of the runs.
const bool g_heapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc takes
    return true;
}();

std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_base{0};

void Added(void* pointer)
{
    if (pointer == nullptr)
        return;
    const std::size_t now = g_inUse.fetch_add(malloc_usable_size(pointer)) + malloc_usable_size(pointer);
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void Removed(void* pointer)
{
    if (pointer != nullptr)
        g_inUse.fetch_sub(malloc_usable_size(pointer));
}

void* Allocate(std::size_t size)
{
    void* pointer = std::malloc(size != 0 ? size : 1);
    if (pointer == nullptr)
        throw std::bad_alloc();
    Added(pointer);
    return pointer;
}

} // namespace

std::size_t heapInUse()
{
    return g_inUse.load();
}

void resetHeapPeak()
{
    g_base = g_inUse.load();
    g_peak = g_base.load();
}

std::size_t heapPeakSinceReset()
{
    return g_peak.load() - g_base.load();
}

void* countedMalloc(std::size_t size)
{
    return Allocate(size);
}

void* countedRealloc(void* pointer, std::size_t size)
{
    Removed(pointer);
    void* moved = std::realloc(pointer, size);
    if (moved == nullptr) {
        Added(pointer);
        return nullptr;
    }
    Added(moved);
    return moved;
}

void countedFree(void* pointer) noexcept
{
    Removed(pointer);
    std::free(pointer);
}

} // namespace vm::bench

void* operator new(std::size_t size)
{
    return vm::bench::countedMalloc(size);
}

void* operator new[](std::size_t size)
{
    return vm::bench::countedMalloc(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return vm::bench::countedMalloc(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return vm::bench::countedMalloc(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* pointer) noexcept
{
    vm::bench::countedFree(pointer);
}

void operator delete[](void* pointer) noexcept
{
    vm::bench::countedFree(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    vm::bench::countedFree(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    vm::bench::countedFree(pointer);
}
