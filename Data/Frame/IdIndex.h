#pragma once
// The id index of a collection: id -> item, so that look-ups by id do not walk
// the collection. It answers exactly as a walk in collection order would: when
// two items share an id (the service never sends such data, but a document
// may), the index knows only that the id is ambiguous and the caller walks.
//
// The entries sit in one open-addressing table (linear probing, no node per
// item): a schedule holds hundreds of thousands of items, and a heap node per
// entry cost a large share of a full load.

#include <cstdint>
#include <vector>

namespace qmt_data {

template <class TItem> class CIdIndex
{
public:
    // Returns the item with that id, or null; `walk` (a function of the id
    // returning the first item in collection order) answers ambiguous ids.
    template <class TWalk> TItem* Find(std::int32_t id, TWalk&& walk)
    {
        Entry* entry = Lookup(id);
        if (entry == nullptr)
            return nullptr;
        if (entry->count == 1 && entry->item != nullptr)
            return entry->item;
        TItem* item = walk(id);
        // The walk does not change the table: the entry is still in place.
        if (entry->count == 1)
            entry->item = item;
        return item;
    }

    void Add(TItem* item, std::int32_t id)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            Grow();
        std::size_t slot = Home(id);
        while (m_slots[slot].count != 0) {
            if (m_slots[slot].id == id) {
                ++m_slots[slot].count;
                m_slots[slot].item = nullptr;
                return;
            }
            slot = (slot + 1) & Mask();
        }
        m_slots[slot] = Entry{item, id, 1};
        ++m_used;
    }

    void Remove(std::int32_t id)
    {
        Entry* entry = Lookup(id);
        if (entry == nullptr)
            return;
        if (--entry->count != 0) {
            entry->item = nullptr; // resolved by the next walk
            return;
        }
        Erase(std::size_t(entry - m_slots.data()));
    }

    void Clear()
    {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_used = 0;
    }
    // Makes room for `count` entries at once.
    void Reserve(std::size_t count)
    {
        std::size_t capacity = m_slots.empty() ? kSmallest : m_slots.size();
        while (count * 2 > capacity)
            capacity *= 2;
        if (capacity != m_slots.size())
            Rehash(capacity);
    }

private:
    struct Entry
    {
        TItem* item; // null while ambiguous or not yet resolved
        std::int32_t id;
        std::uint32_t count; // 0: the slot is empty
    };
    static constexpr std::size_t kSmallest = 8;

    std::size_t Mask() const { return m_slots.size() - 1; }
    // Fibonacci hashing: ids are mostly dense runs, which this spreads.
    std::size_t Home(std::int32_t id) const
    {
        return std::size_t((std::uint64_t(std::uint32_t(id)) * 0x9E3779B97F4A7C15u) >> 32) & Mask();
    }

    Entry* Lookup(std::int32_t id)
    {
        if (m_used == 0)
            return nullptr;
        for (std::size_t slot = Home(id);; slot = (slot + 1) & Mask()) {
            Entry& entry = m_slots[slot];
            if (entry.count == 0)
                return nullptr;
            if (entry.id == id)
                return &entry;
        }
    }

    // Empties a slot and moves later entries of its probe run back into the
    // gap, so that no look-up stops early at it.
    void Erase(std::size_t gap)
    {
        m_slots[gap].count = 0;
        --m_used;
        for (std::size_t slot = (gap + 1) & Mask(); m_slots[slot].count != 0; slot = (slot + 1) & Mask()) {
            const std::size_t home = Home(m_slots[slot].id);
            // The entry may move into the gap when its home is not in the
            // cyclic range (gap, slot].
            const bool homeAfterGap = gap <= slot ? (home > gap && home <= slot) : (home > gap || home <= slot);
            if (homeAfterGap)
                continue;
            m_slots[gap] = m_slots[slot];
            m_slots[slot].count = 0;
            gap = slot;
        }
    }

    void Grow() { Rehash(m_slots.empty() ? kSmallest : m_slots.size() * 2); }
    void Rehash(std::size_t capacity)
    {
        std::vector<Entry> old(capacity, Entry{nullptr, 0, 0});
        old.swap(m_slots);
        for (const Entry& entry : old) {
            if (entry.count == 0)
                continue;
            std::size_t slot = Home(entry.id);
            while (m_slots[slot].count != 0)
                slot = (slot + 1) & Mask();
            m_slots[slot] = entry;
        }
    }

    std::vector<Entry> m_slots; // a power of two in size, at most half full
    std::size_t m_used = 0;
};

} // namespace qmt_data
