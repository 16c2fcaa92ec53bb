/*
 * Holds one custom shift as plain fields behind getters and setters, and gives the sort order that
 * range look-ups depend on. The collection finds entries by filling a key item through SetGroupKey
 * and SetDate and searching with it, so the sort key, the group key and these setters must work on
 * the same two fields. Part count, starts and ends are passed on to ShiftParts. The other values
 * are stored as given, except that a null text becomes an empty one.
 */
#pragma once
// Custom shifts (key "custom_shift"): a one-off shift of an employee on a date
// that is no shift type: its own name, short name, colours, up to three parts,
// actual hours, workplace and no-surcharge flag, in one plan type. A child
// collection of the employee ordered by plan type, then date.

#include "DatedItems.h"
#include "Item.h"
#include "ShiftParts.h"
#include "qmt_data_shifts.h"

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

namespace qmt_data {

class CCustomShift final : public CItem<ICustomShift, ICustomShifts>
{
public:
    using CItem::CItem;

    // Compares the entries behind the pointers, not their addresses. Two shifts with the same plan
    // type and date are equivalent here, so this order does not rank one before the other.
    struct Less
    {
        bool operator()(const CCustomShift* a, const CCustomShift* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    // The plan type comes first so that a group forms one run sorted by date: (0, 500) stands
    // before (1, 20). The key is read from the live fields, so changing either one changes where
    // the entry belongs in the order.
    std::tuple<std::int32_t, std::uint32_t> SortKey() const { return {m_planType, m_date}; }
    std::int32_t GroupKey() const { return m_planType; }
    void SetGroupKey(std::int32_t planType) { m_planType = planType; }

    const char16_t* GetTypeKey() override { return u"custom_shift"; }
    bool References(IItem* other) override;

    // The shift stores no employee of its own; the owner is asked of the collection, which must
    // therefore be set.
    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    IWorkplace* GetWorkplace() override { return m_workplace; }
    void SetWorkplace(IWorkplace* workplace) override { m_workplace = workplace; }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    const char16_t* GetName() override { return m_name.c_str(); }
    void SetName(const char16_t* name) override { m_name = name ? name : u""; }
    const char16_t* GetShortName() override { return m_shortName.c_str(); }
    void SetShortName(const char16_t* shortName) override { m_shortName = shortName ? shortName : u""; }
    std::uint32_t GetColorText() override { return m_colorText; }
    void SetColorText(std::uint32_t colour) override { m_colorText = colour; }
    std::uint32_t GetColorBar() override { return m_colorBar; }
    void SetColorBar(std::uint32_t colour) override { m_colorBar = colour; }
    std::uint32_t GetColorBk() override { return m_colorBk; }
    void SetColorBk(std::uint32_t colour) override { m_colorBk = colour; }
    bool GetBoldText() override { return m_boldText; }
    void SetBoldText(bool bold) override { m_boldText = bold; }
    std::int32_t GetPartCount() override { return m_parts.count; }
    void SetPartCount(std::int32_t count) override { m_parts.SetCount(count); }
    std::int32_t GetStartAt(std::uint32_t part) override { return m_parts.Start(part); }
    void SetStartAt(std::uint32_t part, std::int32_t minutes) override { m_parts.SetStart(part, minutes); }
    std::int32_t GetEndAt(std::uint32_t part) override { return m_parts.End(part); }
    void SetEndAt(std::uint32_t part, std::int32_t minutes) override { m_parts.SetEnd(part, minutes); }
    double GetActualHours() override { return m_actualHours; }
    void SetActualHours(double hours) override { m_actualHours = hours; }
    bool GetNoSurcharge() override { return m_noSurcharge; }
    void SetNoSurcharge(bool noSurcharge) override { m_noSurcharge = noSurcharge; }
    std::int32_t GetPlanType() override { return m_planType; }
    void SetPlanType(std::int32_t planType) override { m_planType = planType; }
    void CopyFrom(ICustomShift* other) override;

    const ShiftParts& Parts() const { return m_parts; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    // Not owned: the class has no destructor that would delete it. Null means that no workplace is
    // set.
    IWorkplace* m_workplace = nullptr;
    std::uint32_t m_date = 0;
    std::u16string m_name;
    std::u16string m_shortName;
    std::uint32_t m_colorText = 0x000000;
    // Blue sits in the high byte, the same default as the bar colour in CDisplayItem.
    std::uint32_t m_colorBar = 0xFF0000;
    std::uint32_t m_colorBk = 0xFFFFFF;
    bool m_boldText = false;
    ShiftParts m_parts;
    double m_actualHours = 0.0;
    bool m_noSurcharge = false;
    std::int32_t m_planType = 0;
};

class CCustomShifts final : public CPlanItems<CCustomShift, ICustomShift, ICustomShifts>
{
public:
    using CPlanItems::CPlanItems;
};

} // namespace qmt_data
