#pragma once
// Pooled memory for the many small objects of a loaded schedule: the items a
// document loads and the tree nodes of the ordered collections that hold
// them. A full load makes hundreds of thousands of both; taking each from the
// general heap costs most of the load's time and a heap header per object.
//
// CSlabPool hands out slots of one size from slabs it allocates in growing
// sizes; a freed slot goes onto a free list and is reused by the next
// allocation of that size. The slabs go back to the heap as a whole when no
// slot is in use any more (CItemPools::ReleaseUnused, after a Clear) or with
// the pool. CItemPools holds one pool per slot size and belongs to the data
// object, so that every collection of a type (every employee's fixed shifts)
// shares one pool, and an item moved to another owner's collection is freed
// into the pool it came from.
//
// Not thread-safe: a data object is used by one thread at a time.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace qmt_data {

class CSlabPool
{
public:
    // Slots are aligned to this; objects that need more are not pooled.
    static constexpr std::size_t kAlignment = alignof(void*);

    explicit CSlabPool(std::size_t slotSize);
    ~CSlabPool();
    CSlabPool(const CSlabPool&) = delete;
    CSlabPool& operator=(const CSlabPool&) = delete;

    // A slot of the pool's size; throws std::bad_alloc.
    void* Allocate()
    {
        if (m_free != nullptr) {
            FreeSlot* slot = m_free;
            m_free = slot->next;
            ++m_inUse;
            return slot;
        }
        if (m_end - m_next < std::ptrdiff_t(m_slotSize))
            AddSlab();
        void* slot = m_next;
        m_next += m_slotSize;
        ++m_inUse;
        return slot;
    }
    // Gives back a slot that Allocate of this pool returned.
    void Free(void* slot) noexcept
    {
        auto* freed = static_cast<FreeSlot*>(slot);
        freed->next = m_free;
        m_free = freed;
        --m_inUse;
    }
    // Returns every slab to the heap when no slot is in use; otherwise keeps
    // them (a slot still in use must stay valid).
    void ReleaseIfUnused() noexcept;

    std::size_t SlotSize() const { return m_slotSize; }
    std::size_t InUse() const { return m_inUse; }
    // Bytes taken from the heap for slabs.
    std::size_t SlabBytes() const { return m_slabBytes; }

private:
    struct FreeSlot
    {
        FreeSlot* next;
    };
    void AddSlab();

    std::size_t m_slotSize;
    FreeSlot* m_free = nullptr;
    // The unused rest of the newest slab.
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::vector<void*> m_slabs;
    std::size_t m_slabBytes = 0;
    std::size_t m_inUse = 0;
};

class CItemPools
{
public:
    CItemPools() = default;
    CItemPools(const CItemPools&) = delete;
    CItemPools& operator=(const CItemPools&) = delete;

    // The pool for objects of `size` bytes (rounded up to the alignment),
    // made on first use; throws std::bad_alloc.
    CSlabPool& ForSize(std::size_t size)
    {
        const std::size_t index = SlotIndex(size);
        if (index < m_pools.size() && m_pools[index])
            return *m_pools[index];
        return MakePool(index);
    }
    // The pool that ForSize made for `size`; it must exist.
    CSlabPool& Existing(std::size_t size) noexcept { return *m_pools[SlotIndex(size)]; }
    // Returns the slabs of every pool that has no slot in use.
    void ReleaseUnused() noexcept;
    // Bytes taken from the heap for slabs, over all pools.
    std::size_t SlabBytes() const;

private:
    static std::size_t SlotIndex(std::size_t size)
    {
        return (size + CSlabPool::kAlignment - 1) / CSlabPool::kAlignment;
    }
    CSlabPool& MakePool(std::size_t index);

    std::vector<std::unique_ptr<CSlabPool>> m_pools; // by slot size / alignment
};

// A standard allocator that takes single objects from the data object's pools
// and anything else (and everything, without pools) from the heap. Containers
// that hold one allocator of it take it along on move and swap, so that nodes
// always return to the pool they came from.
template <class T> class CPoolAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    CPoolAllocator() noexcept = default;
    explicit CPoolAllocator(CItemPools* pools) noexcept : m_pools(pools) {}
    template <class U> CPoolAllocator(const CPoolAllocator<U>& other) noexcept : m_pools(other.Pools()) {}

    T* allocate(std::size_t count)
    {
        if (Pooled(count))
            return static_cast<T*>(m_pools->ForSize(sizeof(T)).Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (Pooled(count))
            m_pools->Existing(sizeof(T)).Free(pointer);
        else
            ::operator delete(pointer);
    }

    CItemPools* Pools() const noexcept { return m_pools; }
    template <class U> bool operator==(const CPoolAllocator<U>& other) const noexcept
    {
        return m_pools == other.Pools();
    }

private:
    bool Pooled(std::size_t count) const noexcept
    {
        return count == 1 && m_pools != nullptr && alignof(T) <= CSlabPool::kAlignment;
    }

    CItemPools* m_pools = nullptr;
};

} // namespace qmt_data
