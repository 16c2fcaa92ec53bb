/*
 * Turns the lines of a format 3 backup into items of m_data, one section after another. ParseFile
 * drives everything and fixes the order of the calls, because each Read method starts wherever the
 * stream stands and has to consume exactly the lines of its section. Sections read early fill maps
 * from file id to item (shift types, shift cycles, groups, employees), and later sections resolve
 * their references through these maps. A record with an unresolved reference is still read to its
 * end and then dropped, so the stream stays in step. Shift times and cycle-day entries are held in
 * two member maps until the sections that combine them are read.
 */
#include "RestoreBackup3.h"

#include <Unicode.h>

namespace qmt_backup {

namespace {

// Sections 17 to 19 carry a plan code; code 2 is the plan value 0.
std::int32_t PlanValue(std::int32_t planCode)
{
    // Every code other than 2 gives 1. ReadShiftEntries and ReadCustomShifts both map their codes
    // here, which is what makes their (entry id, plan value) keys comparable.
    return planCode == 2 ? 0 : 1;
}

} // namespace

void CRestoreBackup3::ParseFile(bool infoOnly)
{
    CLineTextStream in(LoadFile(infoOnly), false);
    WatchTrailingText(in);
    ReadHeader(in, "Velmora", '3');
    // With infoOnly, LoadFile supplies just the start of the file, so the sections must not be
    // touched; they could be cut off in the middle of a record.
    if (infoOnly)
        return;
    // Both maps are filled with try_emplace, which keeps an existing key. Entries left from an
    // earlier parse would therefore win over the new ones, and the old cycle entries would still
    // hold employee pointers from that parse.
    m_shiftTimes.clear();
    m_cycleEntries.clear();
    ReadHolidays(in);
    ReadLeaveTypes(in, true);
    ReadShiftTypes(in);
    ReadShiftCycles(in);
    ReadShiftCycleElements(in);
    // Restrictions and requirements name employees and groups, which follow.
    const std::size_t beforeRequirements = in.Position();
    // The line counts must match what the Read methods consume per record, including the ignored
    // line and the id. A restriction has 6: ignored line, id, employee, shift type, weekday and
    // value.
    SkipFixedSection(in, 6);
    // 12 lines: ignored line, id, group, shift type and eight minimums.
    SkipFixedSection(in, 12);
    // 7 lines: ignored line, id, group, shift type, first day, last day and minimum.
    SkipFixedSection(in, 7);
    ReadGroups(in, false);
    ReadEmployees(in);
    const std::size_t afterEmployees = in.Position();
    // Groups and employees are now in their maps, so the three skipped sections can resolve their
    // ids.
    in.Seek(beforeRequirements);
    ReadShiftTypeRestrictions(in);
    ReadShiftRequirements(in);
    ReadSpecialShiftRequirements(in);
    // The stream stands at the start of the groups again, which have already been read; the jump
    // leads past them and the employees to the memberships.
    in.Seek(afterEmployees);
    ReadMemberships(in);
    ReadLeaveEntitlements(in);
    ReadSpecialPeriods(in);
    ReadNotes(in);
    ReadAbsences(in);
    // The shift entries need the shift times, which follow them.
    const std::size_t beforeEntries = in.Position();
    // Both shift entry sections have 7 lines per record: ignored line, entry id, employee, shift
    // type, day, cycle-day flag and plan code.
    SkipFixedSection(in, 7);
    SkipFixedSection(in, 7);
    // A custom shift has 10 lines: ignored line, id, name, short name, colour, plan code, entry
    // id, start, end and hours.
    SkipFixedSection(in, 10);
    ReadShiftTimes(in);
    const std::size_t afterShiftTimes = in.Position();
    in.Seek(beforeEntries);
    // Two sections share one layout and both add to m_cycleEntries. They must both be read before
    // the custom shifts, which look up their employee and day there.
    ReadShiftEntries(in);
    ReadShiftEntries(in);
    ReadCustomShifts(in);
    in.Seek(afterShiftTimes);
    ReadBookings(in);
    ReadSurchargeTypes(in);
    ExpectLastLine(in);
    // Runs after all sections, when the groups and the items noted as their dependants are
    // complete; the parents are linked first because the tree order follows from them.
    LinkGroupParents();
    AddGroupsInTreeOrder();
    ReportReadProgress(in.Position());
}

// Leaves the stream at the next section without creating items. This works only for sections whose
// records all have the same number of lines, and linesPerRecord has to count the ignored line and
// the id as well.
void CRestoreBackup3::SkipFixedSection(CLineTextStream& in, std::size_t linesPerRecord)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i)
        in.SkipLines(linesPerRecord);
}

// Reads the rest of an employee record after the common personal data and builds a separate
// working time model from it. The values go into locals first because salutation and position lie
// between the hours and the day flags in the file.
void CRestoreBackup3::ReadEmployee(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::int32_t id = ReadPersonalData(in, employee, 2);
    const double dailyHours = in.ReadDouble();
    const bool monthly = in.ReadBool();
    const double monthlyHours = in.ReadDouble();
    employee->SetSalutation(ReadText(in).c_str());
    employee->SetPosition(in.ReadInt());
    bool dayOff[8];
    for (bool& off : dayOff)
        off = in.ReadBool();

    CDetachedItem model(Require(m_data->GetWorkingTimeModels())->CreateItem());
    // The monthly flag only selects the basic type, 4 or 1; both hour values are stored in either
    // case.
    model->SetBasicType(monthly ? 4 : 1);
    model->SetDailyHours(dailyHours);
    model->SetMonthlyHours(monthlyHours);
    // The file marks days off while the model stores workdays, so each of the eight flags is
    // inverted.
    for (int day = 0; day < 8; ++day)
        model->SetWorkday(day, !dayOff[day]);
    model->SetSubtractHolidays(false);
    // release() gives up the wrapper's hold on the model, so it must not be used through the
    // wrapper afterwards.
    AssignWorkingTime(employee, model.release());
    // Restrictions, absences, shift entries and bookings find the employee by this file id.
    m_employees[id] = employee;
}

// Shift types keep the ids of the file, and m_shiftTypes maps each id to the added item for the
// later sections.
void CRestoreBackup3::ReadShiftTypes(CLineTextStream& in)
{
    const std::uint64_t count = ReadSectionCount(in);
    qmt_data::IShiftTypes* shiftTypes = Require(m_data->GetShiftTypes());
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem shiftType(shiftTypes->CreateItem());
        in.SkipLine();
        const std::int32_t id = in.ReadInt();
        shiftType->SetID(id);
        shiftType->SetName(ReadText(in).c_str());
        shiftType->SetShortName(ReadText(in).c_str());
        shiftType->SetColorBar(in.ReadUnsigned());
        for (std::int32_t day = 0; day < 8; ++day) {
            // All four lines of a day are read before the flag is tested. Skipping them for a day
            // that does not apply would shift every following value.
            const bool applies = in.ReadBool();
            const std::int32_t start = ReadTime(in);
            const std::int32_t end = ReadTime(in);
            const double hours = in.ReadDouble();
            if (!applies)
                continue;
            // Each applicable day gets a single part, with index 0; the other days keep what
            // CreateItem gave them.
            shiftType->SetPartCount(day, 1);
            shiftType->SetStartAt(day, 0, start);
            shiftType->SetEndAt(day, 0, end);
            shiftType->SetActualHours(day, hours);
        }
        shiftType->SetPosition(in.ReadInt());
        m_shiftTypes[id] = AddItem(shiftType);
    }
    ReportReadProgress(in.Position());
}

// Cycles keep their file ids. They must be read before the cycle elements, which attach themselves
// to a cycle through m_shiftCycles.
void CRestoreBackup3::ReadShiftCycles(CLineTextStream& in)
{
    const std::uint64_t count = ReadSectionCount(in);
    qmt_data::IShiftCycles* cycles = Require(m_data->GetShiftCycles());
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem cycle(cycles->CreateItem());
        in.SkipLine();
        const std::int32_t id = in.ReadInt();
        cycle->SetID(id);
        cycle->SetName(ReadText(in).c_str());
        cycle->SetLength(in.ReadInt());
        cycle->SetPosition(in.ReadInt());
        m_shiftCycles[id] = AddItem(cycle);
    }
    ReportReadProgress(in.Position());
}

void CRestoreBackup3::ReadShiftCycleElements(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t number) {
        const std::int32_t cycleId = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        const std::int32_t week = in.ReadInt();
        const std::int32_t day = in.ReadInt();
        qmt_data::IShiftCycle* cycle = Find(m_shiftCycles, cycleId);
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        if (HasReferences(in.LastReadLine(), u"shift_cycle_element",
                          {{u"shift_cycle", cycleId, cycle}, {u"shift_type", shiftTypeId, shiftType}})) {
            CDetachedItem element(Require(cycle->GetElements())->CreateItem());
            TakeId(element.get(), kCounterShiftCycleElement);
            element->SetShiftType(shiftType);
            // Week and day become one running position: week 2, day 3 gives 2 * 7 + 3 = 17. The
            // product is formed in 64 bits so that a damaged week number cannot overflow a signed
            // 32-bit multiplication.
            element->SetPosition(static_cast<std::int32_t>(static_cast<std::int64_t>(week) * 7 + day));
            AddItem(element);
        }
        ReportRecordProgress(in, number);
    });
}

// Needs the employees and shift types in their maps. The return inside the lambda leaves just the
// current record; its lines have been consumed by then, so the next record starts correctly.
void CRestoreBackup3::ReadShiftTypeRestrictions(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const std::int32_t employeeId = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        const std::int32_t weekday = in.ReadInt();
        std::int32_t value = in.ReadInt();
        // This format numbered the two kinds of restriction the other way round.
        value = value == 1 ? 2 : value == 2 ? 1 : value;
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        if (!HasReferences(in.LastReadLine(), u"shift_type_restriction",
                           {{u"employee", employeeId, employee}, {u"shift_type", shiftTypeId, shiftType}}))
            return;
        AddShiftTypeRestriction(employee, shiftType, weekday, value);
    });
}

// Splits one record with eight minimums into one requirement per day index. Minimums of 2, 2, 0,
// 0, 0, 0, 0, 1 create three items, for the days 0, 1 and 7; a minimum of 0 creates none.
void CRestoreBackup3::ReadShiftRequirements(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const std::int32_t groupId = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        std::int32_t minimum[8];
        for (std::int32_t& value : minimum)
            value = in.ReadInt();
        qmt_data::IGroup* group = Find(m_groups, groupId);
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        if (!HasReferences(in.LastReadLine(), u"shift_requirement",
                           {{u"group", groupId, group}, {u"shift_type", shiftTypeId, shiftType}}))
            return;
        for (std::int32_t day = 0; day < 8; ++day) {
            if (minimum[day] == 0)
                continue;
            CDetachedItem requirement(Require(group->GetShiftRequirements())->CreateItem());
            // One record can yield several items, so its file id cannot serve them; each takes a
            // new one from the counter.
            TakeId(requirement.get(), kCounterShiftRequirement);
            requirement->SetShiftType(shiftType);
            requirement->SetWeekday(day);
            requirement->SetMinimum(minimum[day]);
            NoteGroupDependant(group, AddItem(requirement));
        }
    });
}

// Expands a date range into one requirement per day, both ends included: the days 100 to 102 give
// three items with the same minimum.
void CRestoreBackup3::ReadSpecialShiftRequirements(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const std::int32_t groupId = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        const std::uint32_t first = ReadDate(in, false);
        const std::uint32_t last = ReadDate(in, false);
        const std::int32_t minimum = in.ReadInt();
        qmt_data::IGroup* group = Find(m_groups, groupId);
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        if (!HasReferences(in.LastReadLine(), u"special_shift_requirement",
                           {{u"group", groupId, group}, {u"shift_type", shiftTypeId, shiftType}}))
            return;
        const DayRange days = ClipToMinimumDate(first, last);
        // The counter has 64 bits so that it can pass the largest 32-bit day number; a 32-bit one
        // would wrap to 0 there and the loop would not end. days.empty covers a range of which
        // nothing remains after clipping.
        for (std::uint64_t day = days.first; !days.empty && day <= days.last; ++day) {
            CDetachedItem requirement(Require(group->GetSpecialShiftRequirements())->CreateItem());
            TakeId(requirement.get(), kCounterSpecialShiftRequirement);
            requirement->SetShiftType(shiftType);
            requirement->SetDate(static_cast<std::uint32_t>(day));
            requirement->SetMinimum(minimum);
            NoteGroupDependant(group, AddItem(requirement));
        }
    });
}

// Each record is one day of absence. It is added when employee and leave type are both known and
// the day is not before the minimum date.
void CRestoreBackup3::ReadAbsences(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t number) {
        const std::int32_t employeeId = in.ReadInt();
        const std::int32_t leaveTypeId = in.ReadInt();
        const std::uint32_t day = ReadDate(in, false);
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        qmt_data::ILeaveType* leaveType = Find(m_leaveTypes, leaveTypeId);
        if (HasReferences(in.LastReadLine(), u"absence",
                          {{u"employee", employeeId, employee}, {u"leave_type", leaveTypeId, leaveType}}) &&
            !IsBeforeMinimumDate(day)) {
            CDetachedItem absence(Require(employee->GetAbsences())->CreateItem());
            TakeId(absence.get(), kCounterAbsence);
            absence->SetLeaveType(leaveType);
            absence->SetDate(day);
            AddItem(absence);
        }
        ReportRecordProgress(in, number);
    });
}

// Only collects the times, under the employee id as it stands in the file. Whether that employee
// exists is checked in ReadShiftEntries, which looks the times up.
void CRestoreBackup3::ReadShiftTimes(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const std::int32_t employeeId = in.ReadInt();
        const std::uint32_t day = ReadDate(in, false);
        const std::int32_t start = ReadTime(in);
        const std::int32_t end = ReadTime(in);
        const double hours = in.ReadDouble();
        // The first record of an employee and day counts.
        if (!m_shiftTimes.try_emplace({employeeId, day}, ShiftTime{start, end, hours}).second)
            NoteRecordLeftOut(in.LastReadLine(), u"shift times",
                              u"repeat those of an earlier record for the employee and day and were left out");
    });
}

// Sorts each entry into one of three results: a cycle-day entry kept for ReadCustomShifts, a
// modified shift with its own times, or a fixed shift. m_shiftTimes must be complete before the
// call.
void CRestoreBackup3::ReadShiftEntries(CLineTextStream& in)
{
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.SkipLine();
        const std::int32_t entryId = in.ReadInt();
        const std::int32_t employeeId = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        const std::uint32_t day = ReadDate(in, false);
        const bool cycleDay = in.ReadBool();
        const std::int32_t planCode = in.ReadInt();
        const std::int32_t planValue = PlanValue(planCode);
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        // An unknown employee ends the handling of the record here; the branch is empty so that
        // the progress call at the end of the loop is still reached.
        if (!HasReferences(in.LastReadLine(), u"fixed_shift", {{u"employee", employeeId, employee}})) {
        } else if (cycleDay) {
            // No item is created yet, and the shift type is not checked, since the custom shift
            // brings its own name, colour and times. The plan value belongs to the key because
            // entry 5 may occur with code 1 and with code 2, giving (5, 1) and (5, 0).
            if (!m_cycleEntries.try_emplace({entryId, planValue}, CycleEntry{employee, day}).second)
                NoteRecordLeftOut(in.LastReadLine(), u"shift entry",
                                  u"repeats the entry id and plan of an earlier one and was left out");
        } else if (HasReferences(in.LastReadLine(), u"fixed_shift", {{u"shift_type", shiftTypeId, shiftType}}) &&
                   !IsBeforeMinimumDate(day)) {
            const auto times = m_shiftTimes.find({employeeId, day});
            // Code 2 with stored times gives a modified shift. Code 2 without them falls back to a
            // fixed shift with plan value 0, and other codes give a fixed shift with plan value 1
            // even if times exist for that day.
            if (planCode == 2 && times != m_shiftTimes.end()) {
                CDetachedItem shift(Require(employee->GetModifiedShifts())->CreateItem());
                TakeId(shift.get(), kCounterModifiedShift);
                shift->SetShiftType(shiftType);
                shift->SetDate(day);
                shift->SetPartCount(1);
                shift->SetStartAt(0, times->second.start);
                shift->SetEndAt(0, times->second.end);
                shift->SetActualHours(times->second.actualHours);
                AddItem(shift);
            } else {
                if (planCode == 2)
                    NoteRecordLeftOut(in.LastReadLine(), u"changed shift",
                                      u"has no shift times in the backup and was restored with those of its shift type");
                AddFixedShift(employee, shiftType, day, planValue);
            }
        }
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

// The record holds no employee or day of its own; both come from the cycle-day entry that it names
// by entry id and plan code.
void CRestoreBackup3::ReadCustomShifts(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t number) {
        const std::u16string name = ReadText(in);
        const std::u16string shortName = ReadText(in);
        const std::uint32_t colour = in.ReadUnsigned();
        const std::int32_t planValue = PlanValue(in.ReadInt());
        const std::int32_t entryId = in.ReadInt();
        const std::int32_t start = ReadTime(in);
        const std::int32_t end = ReadTime(in);
        const double hours = in.ReadDouble();
        // The entry stays in the map, so several custom shifts may name the same one. Its employee
        // pointer is not null, because ReadShiftEntries stores an entry only after the employee
        // was found.
        const auto entry = m_cycleEntries.find({entryId, planValue});
        if (entry == m_cycleEntries.end())
            NoteRecordLeftOut(in.LastReadLine(), u"custom_shift",
                              u"refers to shift entry " + qmt_unicode_lib::Utf8ToWide(std::to_string(entryId)) +
                                  u", which the backup does not hold, and was left out");
        else if (!IsBeforeMinimumDate(entry->second.day)) {
            CDetachedItem shift(Require(entry->second.employee->GetCustomShifts())->CreateItem());
            TakeId(shift.get(), kCounterCustomShift);
            shift->SetDate(entry->second.day);
            shift->SetName(name.c_str());
            shift->SetShortName(shortName.c_str());
            shift->SetColorBar(colour);
            shift->SetPartCount(1);
            shift->SetStartAt(0, start);
            shift->SetEndAt(0, end);
            shift->SetActualHours(hours);
            shift->SetPlanType(planValue);
            AddItem(shift);
        }
        ReportRecordProgress(in, number);
    });
}

// Bookings need only a known employee; unlike absences and shifts, they are not tested against the
// minimum date here.
void CRestoreBackup3::ReadBookings(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t number) {
        const std::int32_t employeeId = in.ReadInt();
        const std::uint32_t day = ReadDate(in, false);
        const double value = in.ReadDouble();
        const std::u16string description = ReadText(in);
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        if (HasReferences(in.LastReadLine(), u"booking", {{u"employee", employeeId, employee}})) {
            CDetachedItem booking(Require(employee->GetBookings())->CreateItem());
            TakeId(booking.get(), kCounterBooking);
            booking->SetDate(day);
            booking->SetValue(value);
            // The record has no account line, so each booking goes to account 1.
            booking->SetAccount(1);
            booking->SetDescription(description.c_str());
            AddItem(booking);
        }
        ReportRecordProgress(in, number);
    });
}

// Surcharge types keep their file ids but go into no lookup map, as no section of this reader
// refers to them.
void CRestoreBackup3::ReadSurchargeTypes(CLineTextStream& in)
{
    const std::uint64_t count = ReadSectionCount(in);
    qmt_data::ISurchargeTypes* surchargeTypes = Require(m_data->GetSurchargeTypes());
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem surcharge(surchargeTypes->CreateItem());
        in.SkipLine();
        surcharge->SetID(in.ReadInt());
        surcharge->SetName(ReadText(in).c_str());
        // Start, end, day flags, holiday rule and position are read directly in the setter calls,
        // so the order of these statements is the line order of the file and must not change.
        surcharge->SetStartAt(ReadTime(in));
        surcharge->SetEndAt(ReadTime(in));
        // Seven flags here, not the eight per-day values that shift types and employees have.
        for (std::int32_t day = 0; day < 7; ++day)
            surcharge->SetOnDay(day, in.ReadBool());
        surcharge->SetHolidayRule(in.ReadInt());
        surcharge->SetPosition(in.ReadInt());
        AddItem(surcharge);
    }
    ReportReadProgress(in.Position());
}

} // namespace qmt_backup
