#pragma once
// Leave bans (key "leave_ban"): days of a group on which leave is banned, for
// every leave (filter 0) or for one kind. A child collection of the group,
// ordered by start, then end (both unsigned, so an open end 0 comes first).

#include "ChildItems.h"
#include "FieldTable.h"
#include "Item.h"
#include "qmt_data_groups.h"

#include <span>
#include <string>
#include <tuple>

namespace qmt_data {

class CLeaveBan final : public CItem<ILeaveBan, ILeaveBans>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CLeaveBan* a, const CLeaveBan* b) const { return a->SortKey() < b->SortKey(); }
    };
    std::tuple<std::uint32_t, std::uint32_t> SortKey() const { return {m_start, m_end}; }

    const char16_t* GetTypeKey() override { return u"leave_ban"; }
    bool References(IItem* other) override;

    IGroup* GetGroup() override { return m_collection->GetOwner(); }
    std::int32_t GetFilter() override { return m_filter; }
    void SetFilter(std::int32_t filter) override { m_filter = filter; }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    void SetDescription(const char16_t* description) override
    {
        m_description = description ? description : u"";
    }
    std::uint32_t GetStart() override { return m_start; }
    void SetStart(std::uint32_t start) override { m_start = start; }
    std::uint32_t GetEnd() override { return m_end; }
    void SetEnd(std::uint32_t end) override { m_end = end; }
    void CopyFrom(ILeaveBan* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CLeaveBan>> Fields();

    std::int32_t m_filter = 1;
    std::u16string m_description;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
};

class CLeaveBans final : public CChildItems<CLeaveBan, ILeaveBan, ILeaveBans, IGroup>
{
public:
    using CChildItems::CChildItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override
    {
        return CopyInRange(nullptr, from, to);
    }
    std::uint32_t GetItemsInRange(ILeaveBan** out, std::uint32_t from, std::uint32_t to) override
    {
        return CopyInRange(out, from, to);
    }
};

} // namespace qmt_data
