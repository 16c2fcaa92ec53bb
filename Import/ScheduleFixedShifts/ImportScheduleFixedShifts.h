#pragma once
// CImportScheduleFixedShifts: fixed shifts from a file, one per row:
// personnel number, date and shift type (name or short name), without a
// workplace.

#include <ImportTypedDayItems.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>

namespace qmt_import {

struct FixedShiftImportTraits
{
    static constexpr int FirstCaptionStringId = 44770;
    static constexpr int UnknownTypeStringId = ImportShiftTypeUnknownStringId;
    static qmt_data::IShiftTypes* Types(qmt_data::IData& data) { return data.GetShiftTypes(); }
    static qmt_data::IFixedShifts* Items(qmt_data::IEmployee& employee) { return employee.GetFixedShifts(); }
    static void SetType(qmt_data::IFixedShift& shift, qmt_data::IShiftType* type) { shift.SetShiftType(type); }
};

class CImportScheduleFixedShifts final : public CImportTypedDayItems<FixedShiftImportTraits>
{
public:
    CImportScheduleFixedShifts(bool automatic, ImportServices services)
        : CImportTypedDayItems(automatic, std::move(services), "ScheduleFixedShifts")
    {
    }
};

} // namespace qmt_import
