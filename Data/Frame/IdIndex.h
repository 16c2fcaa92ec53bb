#pragma once
// The id index of a collection: id -> item, so that look-ups by id do not walk
// the collection. It answers exactly as a walk in collection order would: when
// two items share an id (the service never sends such data, but a document
// may), the index knows only that the id is ambiguous and the caller walks.

#include <cstdint>
#include <unordered_map>

namespace qmt_data {

template <class TItem> class CIdIndex
{
public:
    // Returns the item with that id, or null; `walk` (a function of the id
    // returning the first item in collection order) answers ambiguous ids.
    template <class TWalk> TItem* Find(std::int32_t id, TWalk&& walk)
    {
        const auto found = m_entries.find(id);
        if (found == m_entries.end())
            return nullptr;
        Entry& entry = found->second;
        if (entry.count == 1 && entry.item != nullptr)
            return entry.item;
        TItem* item = walk(id);
        if (entry.count == 1)
            entry.item = item;
        return item;
    }

    void Add(TItem* item, std::int32_t id)
    {
        auto [position, inserted] = m_entries.try_emplace(id, Entry{item, 1});
        if (!inserted) {
            ++position->second.count;
            position->second.item = nullptr;
        }
    }

    void Remove(std::int32_t id)
    {
        const auto found = m_entries.find(id);
        if (found == m_entries.end())
            return;
        if (--found->second.count == 0)
            m_entries.erase(found);
        else
            found->second.item = nullptr; // resolved by the next walk
    }

    void Clear() { m_entries.clear(); }
    void Reserve(std::size_t count) { m_entries.reserve(count); }

private:
    struct Entry
    {
        TItem* item; // null while ambiguous or not yet resolved
        std::uint32_t count;
    };
    std::unordered_map<std::int32_t, Entry> m_entries;
};

} // namespace qmt_data
