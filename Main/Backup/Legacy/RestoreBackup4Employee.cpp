// The employee record of format 4 with everything nested in it.

#include "RestoreBackup4.h"

#include <Unicode.h>
#include <algorithm>

namespace qmt_backup {

// Reads the employee's own lines, then the ten nested sections in file order. Each section reads
// its own count, so the calls are needed even for an employee without such records. The nested
// items go into the employee's lists while the employee is still detached; ParseFile adds it after
// this returns.
void CRestoreBackup4::ReadEmployee(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    employee->SetID(in.ReadInt());
    employee->SetPosition(in.ReadInt());
    employee->SetPersonnelNumber(ReadText(in).c_str());
    employee->SetLastname(ReadText(in).c_str());
    employee->SetFirstname(ReadText(in).c_str());
    employee->SetAlias(ReadText(in).c_str());
    employee->SetSalutation(ReadText(in).c_str());
    employee->SetStreet(ReadText(in).c_str());
    employee->SetZip(ReadText(in).c_str());
    employee->SetTown(ReadText(in).c_str());
    employee->SetPhone0(ReadText(in).c_str());
    employee->SetFunction(ReadText(in).c_str());
    for (std::uint32_t index = 0; index < 3; ++index)
        employee->SetCustomFieldValue(index, ReadText(in).c_str());
    employee->SetNote(ReadTextWithLineBreaks(in).c_str());
    // The stored value is one above the file's: 0 becomes 1, and 1 becomes 2. The sum is done in
    // 64 bits because adding 1 to the largest 32-bit integer would be undefined.
    employee->SetSex(static_cast<std::int32_t>(static_cast<std::int64_t>(in.ReadInt()) + 1));
    // Not read with ReadDay, which would reject an employee without a birthday.
    employee->SetBirthday(in.ReadUnsigned());

    const std::uint32_t start = in.ReadUnsigned();
    const std::uint32_t end = in.ReadUnsigned();
    // The file has one start and one end per employee, which become a single period, made even if
    // both are missing. 0 and 1 both stand for no date and are stored as 0.
    CDetachedItem period(Require(employee->GetEmploymentPeriods())->CreateItem());
    TakeId(period.get(), kCounterEmploymentPeriod);
    period->SetStart(start < 2 ? 0 : start);
    period->SetEnd(end < 2 ? 0 : end);
    AddItem(period);

    // The kind was a 16-bit number.
    const auto kind = static_cast<std::int16_t>(in.ReadInt());
    const double daily = in.ReadDouble();
    const double weekly = in.ReadDouble();
    const double monthly = in.ReadDouble();
    bool workdays[8];
    in.ReadBoolRow(workdays, 8);
    // The working time is an item of its own in the data-wide list, not part of the employee. It
    // is therefore released to AssignWorkingTime, which ties the two together, instead of going
    // through AddItem.
    CDetachedItem model(Require(m_data->GetWorkingTimeModels())->CreateItem());
    // Kinds 1, 2 and 3 become 2, 4 and 5; 0 and any unknown kind fall back to 1. The daily, weekly
    // and monthly hours are all stored, whichever type results.
    model->SetBasicType(kind == 1 ? 2 : kind == 2 ? 4 : kind == 3 ? 5 : 1);
    model->SetDailyHours(daily);
    model->SetWeeklyHours(weekly);
    model->SetMonthlyHours(monthly);
    for (std::int32_t day = 0; day < 8; ++day)
        model->SetWorkday(day, workdays[day]);
    model->SetSubtractHolidays(false);
    AssignWorkingTime(employee, model.release());
    // Ends the employee's own lines; the first nested section starts right after.
    in.SkipLine();
    ReportReadProgress(in.Position());

    ReadLeaveEntitlements(in, employee);
    ReadMemberships(in, employee);
    ReadShiftTypeRestrictions(in, employee);
    ReadShiftCycleAssignments(in, employee);
    ReadChangedShifts(in, employee);
    ReadFixedShifts(in, employee);
    ReadAbsences(in, employee);
    ReadNotes(in, employee);
    ReadBookings(in, employee);
    ReadOvertimes(in, employee);
}

// The leave types must have been read before. A record is read to its separator line before its
// leave type is checked, so a record left out does not disturb the next one.
void CRestoreBackup4::ReadLeaveEntitlements(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        const std::int32_t year = in.ReadInt();
        const double value = in.ReadDouble();
        const double remaining = in.ReadDouble();
        const std::int32_t leaveTypeId = in.ReadInt();
        in.SkipLine();
        qmt_data::ILeaveType* leaveType = Find(m_leaveTypes, leaveTypeId);
        if (!HasReferences(in.LastReadLine(), u"leave_entitlement", {{u"leave_type", leaveTypeId, leaveType}}))
            continue;
        AddLeaveEntitlement(employee, leaveType, year, value, remaining);
    }
    ReportReadProgress(in.Position());
}

// Finds the groups by their file id, which works because ParseFile reads the group section before
// the employees. A membership in an unknown group is left out, and the employee is still restored.
void CRestoreBackup4::ReadMemberships(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        const std::int32_t groupId = in.ReadInt();
        in.SkipLine();
        qmt_data::IGroup* group = Find(m_groups, groupId);
        if (!HasReferences(in.LastReadLine(), u"membership", {{u"group", groupId, group}}))
            continue;
        AddMembership(employee, group);
    }
    ReportReadProgress(in.Position());
}

void CRestoreBackup4::ReadShiftTypeRestrictions(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        // Weekday and value are handed on as they stand, without a range check here.
        const std::int32_t weekday = in.ReadInt();
        const std::int32_t value = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        in.SkipLine();
        // Looked up for each record, but a value of 0 is tested first below, so HasReferences is
        // not even called for a restriction that has no effect.
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        // A restriction of 0 is none.
        if (value == 0 ||
            !HasReferences(in.LastReadLine(), u"shift_type_restriction", {{u"shift_type", shiftTypeId, shiftType}}))
            continue;
        AddShiftTypeRestriction(employee, shiftType, weekday, value);
    }
    ReportReadProgress(in.Position());
}

// Each assignment carries its own nested list of exceptions. An assignment may be left out, but
// its exceptions still have to be read, or the next assignment would start in the middle of them.
void CRestoreBackup4::ReadShiftCycleAssignments(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        // The start must be a real date, while the end may be missing. That is why the end is read
        // without ReadDay and only its upper bound is checked: 0 and 1 pass as open, and a number
        // above kOpenAssignmentEnd stops the restore.
        const std::uint32_t start = ReadDay(in);
        // An end below 2 leaves the assignment open.
        const std::uint32_t end = in.ReadUnsigned();
        if (end > kOpenAssignmentEnd)
            ThrowBackupFileError(u"Invalid day number: " + qmt_unicode_lib::Utf8ToWide(std::to_string(end)));
        const std::int32_t offset = in.ReadInt();
        const std::int32_t cycleId = in.ReadInt();
        in.SkipLine();
        qmt_data::IShiftCycle* cycle = Find(m_shiftCycles, cycleId);
        // Stays null when the cycle is unknown or the assignment ended before the minimum date;
        // the loop over the exceptions goes by this. Only the end is compared, so an assignment
        // that began earlier but reaches past that date is kept with its original start.
        qmt_data::IShiftCycleAssignment* assignment = nullptr;
        // An open end (below 2) runs past any minimum date.
        if (HasReferences(in.LastReadLine(), u"shift_cycle_assignment", {{u"shift_cycle", cycleId, cycle}}) &&
            !(end >= 2 && IsBeforeMinimumDate(end))) {
            CDetachedItem created(Require(employee->GetShiftCycleAssignments())->CreateItem());
            TakeId(created.get(), kCounterShiftCycleAssignment);
            created->SetShiftCycle(cycle);
            created->SetStart(start);
            // An open end is stored as the last possible day, not as 0.
            created->SetEnd(end < 2 ? kOpenAssignmentEnd : end);
            // The file counts the offset from 1 and the data from 0, so 1 becomes 0. As with the
            // sex above, 64 bits keep the subtraction defined for the smallest integer.
            created->SetStartOffset(static_cast<std::int32_t>(static_cast<std::int64_t>(offset) - 1));
            // The pointer is kept because the exceptions below go into this assignment's own list
            // after the guard has given it up.
            assignment = AddItem(created);
        }
        // The exceptions are read in every case; without an assignment they
        // are discarded.
        const std::uint64_t exceptions = ReadSectionCount(in);
        for (std::uint64_t k = 0; k < exceptions; ++k) {
            // This branch must take the same values as the one below, or the stream gets out of
            // step. The day is read without a range check, so a bad date in a discarded exception
            // does not stop the restore.
            if (!assignment) {
                in.ReadInt();
                in.ReadUnsigned();
                in.ReadInt();
                in.SkipLine();
                ReportRecordProgress(in, k + 1);
                continue;
            }
            CDetachedItem exception(Require(assignment->GetExceptions())->CreateItem());
            // The id is taken before the date is known, so an exception dropped for its age leaves
            // a gap in the ids.
            TakeId(exception.get(), kCounterShiftCycleException);
            in.ReadInt();
            exception->SetDate(ReadDay(in));
            exception->SetPlanType(in.ReadInt());
            in.SkipLine();
            if (!IsBeforeMinimumDate(exception->GetDate()))
                AddItem(exception);
            ReportRecordProgress(in, k + 1);
        }
        ReportReadProgress(in.Position());
    }
    ReportReadProgress(in.Position());
}

// One section of the file feeds two lists. If the shift type is known, the record becomes a
// modified shift of that type; if not, it becomes a custom shift with the name, short name,
// colours and bold flag from the record. An unknown type is therefore no missing reference here,
// and HasReferences is not called.
void CRestoreBackup4::ReadChangedShifts(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        // Checked even for a record that the minimum date will drop, so a number that is no date
        // stops the restore in any case.
        const std::uint32_t day = ReadDay(in);
        const std::u16string name = ReadText(in);
        const std::u16string shortName = ReadText(in);
        const std::int32_t shiftTypeId = in.ReadInt();
        const std::int32_t planType = in.ReadInt();
        // Both colours are read as signed numbers and converted bit for bit, as for the special
        // periods of a group.
        const auto colourText = static_cast<std::uint32_t>(in.ReadInt());
        const auto colourBar = static_cast<std::uint32_t>(in.ReadInt());
        const bool bold = in.ReadBool();
        // Limited to 0 to 3: 5 becomes 3, and -1 becomes 0. A 0 is handled below, once the whole
        // record is read.
        std::int32_t parts = std::clamp(in.ReadInt(), 0, 3);
        // Remembered at once, because the reads that follow move LastReadLine on and the note
        // below should point at this line.
        const std::size_t partsLine = in.LastReadLine();
        const double hours = in.ReadDouble();
        std::int32_t times[16];
        in.ReadIntRow(times, 16);
        in.SkipLine();
        // The record is fully read by now, so one that is too old can be passed over; it uses up
        // no id and leaves no note.
        if (!IsBeforeMinimumDate(day)) {
            if (parts < 1) {
                // A shift has one part at least: such a record was always restored as one part from
                // 00:00 to 00:00, and still is, but no longer without a word.
                parts = 1;
                // With one part, the first pair is the one that matters, so the remaining times
                // can stay as read.
                times[0] = times[1] = 0;
                // Uses the same lookup as the branch below, so the note names the kind of shift
                // that is really created.
                NoteRecordLeftOut(partsLine, Find(m_shiftTypes, shiftTypeId) ? u"modified_shift" : u"custom_shift",
                                  u"has no parts in the backup and was restored with one part from 00:00 to 00:00");
            }
            // Name, colours and bold flag of the record are not used in this branch; the shift
            // refers to its type instead.
            if (qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId)) {
                CDetachedItem shift(Require(employee->GetModifiedShifts())->CreateItem());
                TakeId(shift.get(), kCounterModifiedShift);
                shift->SetShiftType(shiftType);
                shift->SetDate(day);
                SetShiftParts(shift.get(), parts, times);
                shift->SetActualHours(hours);
                shift->SetPlanType(planType);
                AddItem(shift);
            } else {
                CDetachedItem shift(Require(employee->GetCustomShifts())->CreateItem());
                // Custom shifts have a counter of their own, apart from the modified shifts.
                TakeId(shift.get(), kCounterCustomShift);
                shift->SetDate(day);
                shift->SetName(name.c_str());
                shift->SetShortName(shortName.c_str());
                shift->SetColorText(colourText);
                shift->SetColorBar(colourBar);
                shift->SetBoldText(bold);
                SetShiftParts(shift.get(), parts, times);
                shift->SetActualHours(hours);
                shift->SetPlanType(planType);
                AddItem(shift);
            }
        }
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

// A fixed shift holds no times of its own, only a day, a plan type and a shift type, so without a
// known type it is left out.
void CRestoreBackup4::ReadFixedShifts(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        const std::uint32_t day = ReadDay(in);
        const std::int32_t planType = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        in.SkipLine();
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        // HasReferences stands first and so is called for every record, even one that the minimum
        // date then drops.
        if (HasReferences(in.LastReadLine(), u"fixed_shift", {{u"shift_type", shiftTypeId, shiftType}}) &&
            !IsBeforeMinimumDate(day))
            AddFixedShift(employee, shiftType, day, planType);
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

// Works like the fixed shifts, but refers to a leave type. Time of day, start and end go to
// AddAbsence unchanged.
void CRestoreBackup4::ReadAbsences(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        const std::uint32_t day = ReadDay(in);
        const std::int32_t leaveTypeId = in.ReadInt();
        const std::int32_t timeOfDay = in.ReadInt();
        const std::int32_t startAt = in.ReadInt();
        const std::int32_t endAt = in.ReadInt();
        in.SkipLine();
        qmt_data::ILeaveType* leaveType = Find(m_leaveTypes, leaveTypeId);
        if (HasReferences(in.LastReadLine(), u"absence", {{u"leave_type", leaveTypeId, leaveType}}) &&
            !IsBeforeMinimumDate(day))
            AddAbsence(employee, leaveType, day, timeOfDay, startAt, endAt);
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

// The date is read back from the note to decide whether to keep it; a note that is too old stays
// in its guard and never reaches the list.
void CRestoreBackup4::ReadNotes(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Made before its lines are read: a dropped note keeps its id used.
        CDetachedItem note(Require(employee->GetNotes())->CreateItem());
        TakeId(note.get(), kCounterNote);
        in.ReadInt();
        note->SetDate(ReadDay(in));
        // The text takes one line in the file, with its line breaks written as marks, so a long
        // note does not upset the line count.
        note->SetText(ReadTextWithLineBreaks(in).c_str());
        in.SkipLine();
        if (!IsBeforeMinimumDate(note->GetDate()))
            AddItem(note);
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

// Bookings have no test against the minimum date, unlike notes and overtimes, so old ones are
// restored too. A day that is no real date still stops the restore.
void CRestoreBackup4::ReadBookings(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem booking(Require(employee->GetBookings())->CreateItem());
        TakeId(booking.get(), kCounterBooking);
        in.ReadInt();
        booking->SetDate(ReadDay(in));
        booking->SetValue(in.ReadDouble());
        booking->SetAccount(in.ReadInt());
        // Comes after value and account in the file, unlike a note, whose text directly follows
        // the date.
        booking->SetDescription(ReadTextWithLineBreaks(in).c_str());
        in.SkipLine();
        AddItem(booking);
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

// Each record holds just a date and a value. The id is taken before the date is known, so, as with
// the notes, an overtime that is dropped still uses one up.
void CRestoreBackup4::ReadOvertimes(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem overtime(Require(employee->GetOvertimes())->CreateItem());
        TakeId(overtime.get(), kCounterOvertime);
        in.ReadInt();
        overtime->SetDate(ReadDay(in));
        overtime->SetValue(in.ReadDouble());
        in.SkipLine();
        // Tested only after the separator line is skipped, so that dropping the item leaves the
        // stream at the next record.
        if (!IsBeforeMinimumDate(overtime->GetDate()))
            AddItem(overtime);
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

} // namespace qmt_backup
