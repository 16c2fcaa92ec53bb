#include "PeakMemory.h"

#include <atomic>
#include <cerrno>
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
    void* pointer = std::malloc(size != 0 ? size : 1);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void* countedRealloc(void* pointer, std::size_t size)
{
    return std::realloc(pointer, size);
}

void countedFree(void* pointer) noexcept
{
    std::free(pointer);
}

} // namespace vm::bench

// Every allocation of the process passes through these: the C library's
// own functions, counted. Blocks that code under test takes with malloc and
// realloc (receive buffers, C libraries) count as much as those of operator
// new, which the C++ library takes from malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size)
{
    void* pointer = __libc_malloc(size);
    vm::bench::Added(pointer);
    return pointer;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* pointer = __libc_calloc(count, size);
    vm::bench::Added(pointer);
    return pointer;
}

void* realloc(void* pointer, std::size_t size)
{
    if (pointer == nullptr)
        return malloc(size);
    if (size == 0) {
        free(pointer);
        return nullptr;
    }
    const std::size_t before = malloc_usable_size(pointer);
    void* moved = __libc_realloc(pointer, size);
    if (moved != nullptr) {
        vm::bench::g_inUse.fetch_sub(before);
        vm::bench::Added(moved);
    }
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* pointer = __libc_memalign(alignment, size);
    vm::bench::Added(pointer);
    return pointer;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void free(void* pointer)
{
    vm::bench::Removed(pointer);
    __libc_free(pointer);
}
}
