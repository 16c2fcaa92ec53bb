#pragma once
// CImportScheduleAbsences: whole-day absences from a file, one per row:
// personnel number, date and leave type (name or short name).

#include <ImportTypedDayItems.h>
#include <qmt_data_leave.h>

namespace qmt_import {

struct AbsenceImportTraits
{
    static constexpr int FirstCaptionStringId = 44820;
    static constexpr int UnknownTypeStringId = ImportLeaveTypeUnknownStringId;
    static qmt_data::ILeaveTypes* Types(qmt_data::IData& data) { return data.GetLeaveTypes(); }
    static qmt_data::IAbsences* Items(qmt_data::IEmployee& employee) { return employee.GetAbsences(); }
    static void SetType(qmt_data::IAbsence& absence, qmt_data::ILeaveType* type) { absence.SetLeaveType(type); }
};

class CImportScheduleAbsences final : public CImportTypedDayItems<AbsenceImportTraits>
{
public:
    CImportScheduleAbsences(bool automatic, ImportServices services)
        : CImportTypedDayItems(automatic, std::move(services), "ScheduleAbsences")
    {
    }
};

} // namespace qmt_import
