#pragma once
// Individual working times (key "individual_working_time"): from which date an
// employee works under which working-time model. A child collection of the
// employee ordered by date, then id; each item applies from its date to the
// day before the next item's date, the last one stays in force, and of items
// of one date only the one with the largest id applies. An item without a
// model still holds its place in the chain but gives no model.

#include "ChildItems.h"
#include "DateInterval.h"
#include "FieldTable.h"
#include "Item.h"
#include "qmt_data_working_times.h"

#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace qmt_data {

class CIndividualWorkingTime final : public CItem<IIndividualWorkingTime, IIndividualWorkingTimes>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CIndividualWorkingTime* a, const CIndividualWorkingTime* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::uint32_t, std::int32_t> SortKey() const { return {m_date, m_id}; }

    const char16_t* GetTypeKey() override { return u"individual_working_time"; }
    bool References(IItem* other) override;

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    IWorkingTimeModel* GetWorkingTimeModel() override { return m_model; }
    void SetWorkingTimeModel(IWorkingTimeModel* model) override { m_model = model; }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    void SetDescription(const char16_t* description) override
    {
        m_description = description != nullptr ? description : u"";
    }
    void CopyFrom(IIndividualWorkingTime* other) override;
    std::uint32_t GetEnd() override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    IWorkingTimeModel* m_model = nullptr;
    std::uint32_t m_date = 0;
    std::u16string m_description;
};

class CIndividualWorkingTimes final
    : public CChildItems<CIndividualWorkingTime, IIndividualWorkingTime, IIndividualWorkingTimes, IEmployee>
{
public:
    using CChildItems::CChildItems;
    using List = std::vector<CIndividualWorkingTime*>;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override;
    std::uint32_t GetItemsInRange(IIndividualWorkingTime** out, std::uint32_t from,
                                  std::uint32_t to) override;
    IWorkingTimeModel* GetWorkingTimeModelAt(std::uint32_t date) override;
    IWorkingTimeModel* GetWorkingTimeModel(std::uint32_t from, std::uint32_t to) override;

    // The last day the item at `position` applies: 0 open, 1 no day.
    std::uint32_t EndAt(Iterator position) const;
    // Appends the items that apply on a day of [from, to]; returns the size.
    // A `to` of 0 is compared as a date: only items dated 0 pass it.
    std::size_t CollectInRange(List& list, std::uint32_t from, std::uint32_t to) const;
    // Adds one entry per item: the period in which it applies and its model
    // as the value. Returns the list's size.
    std::size_t CollectModelPeriods(DateIntervals& intervals) const;
};

} // namespace qmt_data
