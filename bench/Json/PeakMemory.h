#pragma once
// Heap use of the benchmark process, counted by replacing the C library's
// malloc family: every allocation of the code under test, of operator new
// and of the allocator handed to RapidJSON, so that all are measured alike.

#include <cstddef>

namespace vm::bench {

// Bytes allocated and not yet freed.
std::size_t heapInUse();
// Starts a new peak at the current use; PeakSince gives the highest use
// reached since then, less the use at the start.
void resetHeapPeak();
std::size_t heapPeakSinceReset();

// Counted allocation for RapidJSON's allocator template parameter.
void* countedMalloc(std::size_t size);
void* countedRealloc(void* pointer, std::size_t size);
void countedFree(void* pointer) noexcept;

// RapidJSON's CrtAllocator, counted.
class CountedAllocator
{
public:
    static const bool kNeedFree = true;
    void* Malloc(std::size_t size) { return size != 0 ? countedMalloc(size) : nullptr; }
    void* Realloc(void* pointer, std::size_t /*oldSize*/, std::size_t newSize)
    {
        if (newSize == 0) {
            countedFree(pointer);
            return nullptr;
        }
        return countedRealloc(pointer, newSize);
    }
    static void Free(void* pointer) noexcept { countedFree(pointer); }
};

} // namespace vm::bench
