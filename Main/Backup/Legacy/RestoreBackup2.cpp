/*
 * Parses a format 2 file from top to bottom and turns its records into detached items. ParseFile
 * runs the sections in the order of the file, which also fills m_leaveTypes, m_groups and
 * m_employees before later sections look up their ids there. Records whose references are not
 * found are skipped, and the groups are put into their tree after everything has been read.
 */
#include "RestoreBackup2.h"

namespace qmt_backup {

void CRestoreBackup2::ParseFile(bool infoOnly)
{
    CLineTextStream in(LoadFile(infoOnly), false);
    WatchTrailingText(in);
    ReadHeader(in, "Norvel-Absenta", '2');
    // For the information pass LoadFile supplies only the start of the file, so nothing behind the
    // header may be read.
    if (infoOnly)
        return;
    ReadHolidays(in);
    // Leave types carry no charge type or charge hours in this format, while the groups do carry
    // their eight requirements. A wrong flag would shift every value that follows.
    ReadLeaveTypes(in, false);
    ReadGroups(in, true);
    ReadEmployees(in);
    ReadMemberships(in);
    ReadLeaveEntitlements(in);
    ReadSpecialWeekdayRequirements(in);
    ReadSpecialPeriods(in);
    ReadLeaveBans(in);
    ReadNotes(in);
    ReadAbsences(in);
    ExpectLastLine(in);
    // A group record names its parent only by id and may stand before it, so linking waits until
    // all groups are known, and the tree order needs the links.
    LinkGroupParents();
    AddGroupsInTreeOrder();
    ReportReadProgress(in.Position());
}

// The record holds weekly hours and day flags instead of a working-time model, so each employee
// gets a model built from them.
void CRestoreBackup2::ReadEmployee(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::int32_t id = ReadPersonalData(in, employee, 1);
    const double weeklyHours = in.ReadDouble();
    employee->SetPosition(in.ReadInt());
    bool workdays[8];
    // All eight flags are read, even the last one that is overwritten below, to keep the cursor at
    // the record's layout.
    for (bool& workday : workdays)
        workday = in.ReadBool();
    // Holidays were never working days in this format, whatever the flag says.
    workdays[7] = false;
    // Only the seven weekdays count; index 7 is the holiday.
    int count = 0;
    for (int day = 0; day < 7; ++day)
        count += workdays[day] ? 1 : 0;

    CDetachedItem model(Require(m_data->GetWorkingTimeModels())->CreateItem());
    model->SetBasicType(2);
    // 38.5 weekly hours over five working days give 7.7 daily hours. Without any working day the
    // result is 0 instead of a division by zero.
    model->SetDailyHours(count == 0 ? 0.0 : weeklyHours / count);
    model->SetWeeklyHours(weeklyHours);
    for (int day = 0; day < 8; ++day)
        model->SetWorkday(day, workdays[day]);
    model->SetSubtractHolidays(false);
    // release() gives up the guard's hold on the model, which must not be used here afterwards.
    AssignWorkingTime(employee, model.release());
    m_employees[id] = employee;
}

void CRestoreBackup2::ReadSpecialWeekdayRequirements(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const GroupPeriodRecord record = ReadGroupPeriodRecord(in);
        // The values are read before the group is checked, so that a skipped record is still
        // consumed in full and the next one starts at its own first line.
        std::uint32_t values[8];
        for (std::uint32_t& value : values)
            value = in.ReadUnsigned();
        qmt_data::IGroup* group = Find(m_groups, record.groupId);
        if (!HasReferences(in.LastReadLine(), u"special_weekday_requirement", {{u"group", record.groupId, group}}))
            return;
        CDetachedItem requirement(Require(group->GetSpecialWeekdayRequirements())->CreateItem());
        // The record has no id of its own in the file, so one is taken from a counter.
        TakeId(requirement.get(), kCounterSpecialWeekdayRequirement);
        requirement->SetStart(record.start);
        requirement->SetEnd(record.end);
        requirement->SetDescription(record.text.c_str());
        for (std::uint32_t day = 0; day < 8; ++day)
            requirement->SetRequirement(day, static_cast<std::int32_t>(values[day]));
        NoteGroupDependant(group, AddItem(requirement));
    });
}

void CRestoreBackup2::ReadLeaveBans(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const GroupPeriodRecord record = ReadGroupPeriodRecord(in);
        const std::int32_t filter = in.ReadInt();
        qmt_data::IGroup* group = Find(m_groups, record.groupId);
        // Reading the filter has already moved the cursor to the next line; LastReadLine gives the
        // line the record ended on.
        if (!HasReferences(in.LastReadLine(), u"leave_ban", {{u"group", record.groupId, group}}))
            return;
        CDetachedItem ban(Require(group->GetLeaveBans())->CreateItem());
        TakeId(ban.get(), kCounterLeaveBan);
        ban->SetStart(record.start);
        ban->SetEnd(record.end);
        ban->SetDescription(record.text.c_str());
        ban->SetFilter(filter);
        NoteGroupDependant(group, AddItem(ban));
    });
}

// One record covers a span of days and becomes one absence for each day of it.
void CRestoreBackup2::ReadAbsences(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t number) {
        const std::int32_t employeeId = in.ReadInt();
        const std::int32_t leaveTypeId = in.ReadInt();
        const std::uint32_t first = ReadDate(in, false);
        const std::uint32_t last = ReadDate(in, false);
        const std::int32_t timeOfDay = in.ReadInt();
        const std::int32_t startAt = in.ReadInt();
        const std::int32_t endAt = in.ReadInt();
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        qmt_data::ILeaveType* leaveType = Find(m_leaveTypes, leaveTypeId);
        // The times are compared only for time of day 3, and an end of 0 is exempt: 600 to 480 and
        // 600 to 600 are left out, 600 to 0 is kept.
        const bool emptyTimeRange = timeOfDay == 3 && endAt != 0 && startAt >= endAt;
        if (emptyTimeRange)
            NoteRecordLeftOut(in.LastReadLine(), u"absence", u"has an empty time range and was left out");
        else if (HasReferences(in.LastReadLine(), u"absence",
                               {{u"employee", employeeId, employee}, {u"leave_type", leaveTypeId, leaveType}})) {
            const DayRange days = ClipToMinimumDate(first, last);
            // The 64-bit counter can pass the largest 32-bit day number, where a 32-bit one would
            // wrap to 0 and never end the loop.
            for (std::uint64_t day = days.first; !days.empty && day <= days.last; ++day)
                AddAbsence(employee, leaveType, static_cast<std::uint32_t>(day), timeOfDay, startAt, endAt);
        }
        // Reported for records left out as well, so that progress follows the file and not the
        // items made.
        ReportRecordProgress(in, number);
    });
}

} // namespace qmt_backup
