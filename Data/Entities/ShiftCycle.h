/*
 * Describes a repeating pattern of shifts: a cycle has a length in weeks or days, and its elements
 * say which shift type and workplace belong to a position counted in days. Assignments turn a date
 * into such a position, take it modulo DayCount() and ask the elements for it. The cycle holds its
 * elements by value, and they find their way back to it through the owner of their collection.
 */
#pragma once
// Shift cycles (key "shift_cycle"), a top-level collection in document order,
// and their elements (key "shift_cycle_element"), a child collection of the
// cycle ordered by position. Removing a cycle removes every employee's
// assignments to it; removing a shift type or a workplace removes the
// elements that name it.

#include "ChildItems.h"
#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_shift_cycles.h"

#include <cstdint>
#include <string>

namespace qmt_data {

class CShiftCycleElement final : public CItem<IShiftCycleElement, IShiftCycleElements>
{
public:
    using CItem::CItem;

    // Orders by position alone, so two elements at the same position are equivalent, even with
    // different shift types. SortKey() must keep naming the same field.
    struct Less
    {
        bool operator()(const CShiftCycleElement* a, const CShiftCycleElement* b) const
        {
            return a->m_position < b->m_position;
        }
    };
    std::int32_t SortKey() const { return m_position; }

    const char16_t* GetTypeKey() override { return u"shift_cycle_element"; }
    bool References(IItem* other) override;

    IShiftCycle* GetShiftCycle() override { return m_collection->GetOwner(); }
    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    IShiftType* GetShiftType() override { return m_shiftType; }
    void SetShiftType(IShiftType* shiftType) override { m_shiftType = shiftType; }
    IWorkplace* GetWorkplace() override { return m_workplace; }
    void SetWorkplace(IWorkplace* workplace) override { m_workplace = workplace; }
    void CopyFrom(IShiftCycleElement* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::int32_t m_position = 0;
    // May be null. An assignment then yields no shift for this position, just as if the element
    // were absent.
    IShiftType* m_shiftType = nullptr;
    IWorkplace* m_workplace = nullptr;
};

class CShiftCycleElements final
    : public CChildItems<CShiftCycleElement, IShiftCycleElement, IShiftCycleElements, IShiftCycle>
{
public:
    using CChildItems::CChildItems;

    IShiftCycleElement* GetAtPosition(std::int32_t position) override;
};

class CShiftCycle final : public CItem<IShiftCycle, IShiftCycles>
{
public:
    CShiftCycle(IEntityContext* context, IShiftCycles* collection, CItemsBase* items);

    const char16_t* GetTypeKey() override { return u"shift_cycle"; }
    using CItem::ToJSONString;
    const char16_t* ToJSONString(std::int32_t mode) override;

    IShiftCycleElements* GetElements() override { return &m_elements; }
    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    const char16_t* GetName() override { return m_name.c_str(); }
    // A null name becomes empty text, so GetName() never returns null.
    void SetName(const char16_t* name) override { m_name = name ? name : u""; }
    // Counted in the cycle's unit, not always in days: a length of 2 is 14 days with unit 1 and 2
    // days with another unit.
    std::int32_t GetLength() override { return m_length; }
    void SetLength(std::int32_t length) override { m_length = length; }
    std::int32_t GetUnit() override { return m_unit; }
    void SetUnit(std::int32_t unit) override { m_unit = unit; }
    bool IsHidden() override { return m_hidden; }
    void SetHidden(bool hidden) override { m_hidden = hidden; }
    void CopyFrom(IShiftCycle* other) override;

    CItemsBase* GetChildCollection(std::int32_t typeNumber) override;
    // Gives the concrete collection to code inside the library, such as the day walk of an
    // assignment, while GetElements() gives the interface.
    CShiftCycleElements& Elements() { return m_elements; }
    // The cycle length in days; 0 or less for a cycle that yields nothing.
    std::int64_t DayCount() const { return m_unit == 1 ? std::int64_t(m_length) * 7 : m_length; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::int32_t m_position = 0;
    std::u16string m_name;
    // With the initial unit of 1, a new cycle lasts one week, so DayCount() is 7. A length of 0 or
    // less makes DayCount() 0 or less, and assignments then treat the cycle as unusable.
    std::int32_t m_length = 1;
    // The value 1 means weeks; other values count in days.
    std::int32_t m_unit = 1;
    bool m_hidden = false;
    CShiftCycleElements m_elements;
};

class CShiftCycles final : public CTopLevelItems<CShiftCycle, IShiftCycle, IShiftCycles>
{
public:
    using CTopLevelItems::CTopLevelItems;

protected:
    void RemoveDependants(CShiftCycle* cycle) override;
};

} // namespace qmt_data
