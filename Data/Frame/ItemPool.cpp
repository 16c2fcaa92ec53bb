#include "ItemPool.h"

#include <algorithm>

namespace qmt_data {

namespace {

// Slabs grow from a few slots (most child collections of a small schedule
// hold few items of a type) to this size, which keeps the unused rest of the
// newest slab small against the schedule and lets a free slab go back to the
// system.
constexpr std::size_t kFirstSlabSlots = 32;
constexpr std::size_t kLargestSlabBytes = std::size_t(256) << 10;

} // namespace

CSlabPool::CSlabPool(std::size_t slotSize)
    : m_slotSize(std::max((slotSize + kAlignment - 1) / kAlignment * kAlignment, sizeof(FreeSlot)))
{
}

CSlabPool::~CSlabPool()
{
    for (void* slab : m_slabs)
        ::operator delete(slab);
}

void CSlabPool::AddSlab()
{
    // Each slab doubles the pool's size, up to the largest slab.
    const std::size_t slots =
        std::max(kFirstSlabSlots, std::min(m_slabBytes / m_slotSize, kLargestSlabBytes / m_slotSize));
    const std::size_t bytes = std::max(slots, std::size_t(1)) * m_slotSize;
    m_slabs.reserve(m_slabs.size() + 1);
    char* slab = static_cast<char*>(::operator new(bytes));
    m_slabs.push_back(slab);
    m_slabBytes += bytes;
    m_next = slab;
    m_end = slab + bytes;
}

void CSlabPool::ReleaseIfUnused() noexcept
{
    if (m_inUse != 0)
        return;
    for (void* slab : m_slabs)
        ::operator delete(slab);
    m_slabs.clear();
    m_slabs.shrink_to_fit();
    m_slabBytes = 0;
    m_free = nullptr;
    m_next = nullptr;
    m_end = nullptr;
}

void CItemPools::ReleaseUnused() noexcept
{
    for (const auto& pool : m_pools)
        if (pool)
            pool->ReleaseIfUnused();
}

std::size_t CItemPools::SlabBytes() const
{
    std::size_t bytes = 0;
    for (const auto& pool : m_pools)
        if (pool)
            bytes += pool->SlabBytes();
    return bytes;
}

CSlabPool& CItemPools::MakePool(std::size_t index)
{
    if (index >= m_pools.size())
        m_pools.resize(index + 1);
    m_pools[index] = std::make_unique<CSlabPool>(index * CSlabPool::kAlignment);
    return *m_pools[index];
}

} // namespace qmt_data
