#pragma once
// CScheduleItem: one entry of an employee's day schedule (fixed, modified,
// custom or cycle shift, or absence), made fresh for each question and owned
// by the caller. Belongs to no collection.

#include "qmt_data.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmt_data {

enum ScheduleItemKind : std::int32_t
{
    KindFixedShift = 0,
    KindModifiedShift = 1,
    KindCustomShift = 2,
    KindCycleShift = 3,
    KindAbsence = 4
};

// The bits of the kind mask of GetScheduleItems.
enum ScheduleItemMask : std::uint32_t
{
    MaskFixedShifts = 1,
    MaskCycleShifts = 2,
    MaskModifiedShifts = 4,
    MaskCustomShifts = 8,
    MaskAbsences = 16,
    MaskAllShifts = 15
};

// The fields of a schedule item.
struct ScheduleEntry
{
    std::int32_t kind = -1;
    IFixedShift* fixedShift = nullptr;
    IModifiedShift* modifiedShift = nullptr;
    ICustomShift* customShift = nullptr;
    IShiftCycleElement* element = nullptr;
    IAbsence* absence = nullptr;
    IShiftCycleAssignment* assignment = nullptr;
    std::uint32_t date = 0;
    std::int32_t planType = 0;
};
using ScheduleEntries = std::vector<ScheduleEntry>;

// The shift type (of a fixed, modified or cycle shift) and the workplace of an
// entry; null where it has none.
IShiftType* ShiftTypeOf(const ScheduleEntry& entry);
IWorkplace* WorkplaceOf(const ScheduleEntry& entry);

class CScheduleItem final : public IScheduleItem
{
public:
    explicit CScheduleItem(IData* data, const ScheduleEntry& entry) : m_data(data), m_entry(entry) {}

    std::int32_t GetKind() override { return m_entry.kind; }
    IFixedShift* GetFixedShift() override { return m_entry.fixedShift; }
    IModifiedShift* GetModifiedShift() override { return m_entry.modifiedShift; }
    ICustomShift* GetCustomShift() override { return m_entry.customShift; }
    IShiftCycleElement* GetShiftCycleElement() override { return m_entry.element; }
    IAbsence* GetAbsence() override { return m_entry.absence; }
    IShiftCycleAssignment* GetShiftCycleAssignment() override { return m_entry.assignment; }
    std::uint32_t GetDate() override { return m_entry.date; }
    std::int32_t GetPlanType() override { return m_entry.planType; }
    IEmployee* GetEmployee() override;
    bool IsFixedShift() override { return m_entry.fixedShift != nullptr; }
    bool IsModifiedShift() override { return m_entry.modifiedShift != nullptr; }
    bool IsCustomShift() override { return m_entry.customShift != nullptr; }
    bool IsShiftCycleShift() override { return m_entry.element != nullptr; }
    bool IsAbsence() override { return m_entry.absence != nullptr; }
    IShiftType* GetShiftType() override;
    IWorkplace* GetWorkplace() override;
    const char16_t* GetName() override;
    const char16_t* GetShortName() override;
    double GetActualHours() override;
    IScheduleItem* Clone() override;
    void CopyFrom(IScheduleItem* other) override;
    void Release() override { delete this; }

    static ScheduleEntry EntryOf(IScheduleItem* item);

    // Items are made and released by the ten thousand (a roster block asks for
    // every entry of its days, and lets them all go when the data changes):
    // each thread keeps the memory of released items for the next ones, so
    // that they neither pass through the general heap one by one nor leave it
    // littered with small free chunks that a later allocation must sort.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

private:
    IData* m_data;
    ScheduleEntry m_entry;
};

} // namespace qmt_data
