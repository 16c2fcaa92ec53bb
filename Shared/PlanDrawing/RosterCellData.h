#pragma once
// RosterCellData.h: one employee entry of a roster cell: the employee who has
// an entry of the row's kind on the date, a clone of that entry (owned), the
// note of the date and whether it is the birthday. The roster list fills the
// cells of its rows in blocks of dates; the content creator and the info bar
// read them.

#include <cstdint>

namespace qmt_data {
class IEmployee;
class INote;
class IScheduleItem;
} // namespace qmt_data

namespace qmt_plan {

struct CRosterCellData
{
    CRosterCellData() = default;
    virtual ~CRosterCellData();
    CRosterCellData(const CRosterCellData&) = delete;
    CRosterCellData& operator=(const CRosterCellData&) = delete;

    int kind = 0; // the row's kind, 1 to 5
    std::uint32_t date = 0;
    qmt_data::IEmployee* employee = nullptr;
    qmt_data::IScheduleItem* scheduleItem = nullptr; // owned clone; null for non-working employees
    qmt_data::INote* note = nullptr;
    bool birthday = false;
    bool anonymised = false; // shown only as an absence, without its leave type
};

} // namespace qmt_plan
