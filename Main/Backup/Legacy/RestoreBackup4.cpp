/*
 * Restores a format 4 backup by reading its lines strictly in file order and filling the lists
 * behind m_data. ParseFile takes the header first and stops there when only information is wanted;
 * otherwise it walks a fixed series of sections, each a skipped line, a count and that many
 * records. The Read methods share one stream, and nothing in the file tags a value, so the order
 * of the calls is the file format itself. Shift types, leave types, groups and cycles are kept in
 * maps by their file id as they are read, and later records look their references up there. Groups
 * get their parents only at the end, when the whole file has been read.
 */
#include "RestoreBackup4.h"

#include <DayNumber.h>
#include <FileToolkit.h>
#include <algorithm>
#include <cstdlib>

namespace qmt_backup {

namespace {

// Bounds the read when only the header is wanted, so that a large backup need not be loaded for
// it. The six header lines have to fit in.
constexpr std::size_t kHeaderBytes = 64 * 1024;

// The leading decimal integer of a line (blanks and a sign allowed), 0
// without digits; kept within 32 bits.
std::int32_t LeadingInteger(const std::string& line)
{
    // Only the first run of digits counts: "  -15 min" gives -15, "12:30" gives 12, and "abc"
    // gives 0 because the loop below ends at once.
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos)
        return 0;
    bool negative = false;
    if (line[at] == '+' || line[at] == '-')
        negative = line[at++] == '-';
    std::int64_t value = 0;
    // The value is capped after every digit, so the 64-bit product cannot overflow however many
    // digits follow: "99999999999" stays at 2147483647, with a minus sign at -2147483647.
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        value = std::min<std::int64_t>(value * 10 + (line[at] - '0'), INT32_MAX);
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

// Fills the header fields and, unless infoOnly is set, the data lists. The sections are told apart
// by their position alone, and their order also serves the lookups: groups and cycles need the
// shift types, employees need shift types, leave types, groups and cycles. Moving a block would
// break both.
void CRestoreBackup4::ParseFile(bool infoOnly)
{
    std::string bytes;
    if (infoOnly) {
        ftk::CFile file(path);
        bytes.resize(kHeaderBytes);
        // Cut back to the bytes really read; otherwise the zero bytes that resize put in would
        // follow the text of a shorter file.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
    } else {
        bytes = ftk::ReadFileBytes(path);
        // Taken now, since the buffer is moved into the stream below.
        m_fileSize = bytes.size();
    }
    CLineTextStream in(std::move(bytes), true);
    WatchTrailingText(in);
    ReadHeader(in);
    if (infoOnly)
        return;

    std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        // The item stays with its guard until AddItem, so a record that throws halfway does not
        // leave a half-filled holiday in the list. The other sections here work alike, except for
        // the groups.
        CDetachedItem holiday(Require(m_data->GetHolidays())->CreateItem());
        ReadHoliday(in, holiday.get());
        AddItem(holiday);
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem surcharge(Require(m_data->GetSurchargeTypes())->CreateItem());
        ReadSurchargeType(in, surcharge.get());
        AddItem(surcharge);
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem shiftType(Require(m_data->GetShiftTypes())->CreateItem());
        ReadShiftType(in, shiftType.get());
        // Fetched in a statement of its own: in the assignment below the right side runs first,
        // and by then AddItem has taken the item from the guard. The map keeps the pointer AddItem
        // returns, and a later record with the same id replaces the earlier one for lookups.
        const std::int32_t id = shiftType->GetID();
        m_shiftTypes[id] = AddItem(shiftType);
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem leaveType(Require(m_data->GetLeaveTypes())->CreateItem());
        ReadLeaveType(in, leaveType.get());
        const std::int32_t id = leaveType->GetID();
        m_leaveTypes[id] = AddItem(leaveType);
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem group(Require(m_data->GetGroups())->CreateItem());
        // The guard itself is passed, not its pointer, because ReadGroup releases it midway. That
        // is why no AddItem follows.
        ReadGroup(in, group);
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem cycle(Require(m_data->GetShiftCycles())->CreateItem());
        ReadShiftCycle(in, cycle.get());
        const std::int32_t id = cycle->GetID();
        m_shiftCycles[id] = AddItem(cycle);
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem employee(Require(m_data->GetEmployees())->CreateItem());
        // Reads the nested sections as well, so the employee joins its list complete.
        ReadEmployee(in, employee.get());
        const std::int32_t id = employee->GetID();
        m_employees[id] = AddItem(employee);
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    // Nothing of this section is kept, but it must be consumed line by line for ExpectLastLine to
    // meet the end of the file.
    for (std::uint64_t i = 0; i < count; ++i)
        SkipLastSectionRecord(in);
    ReportReadProgress(in.Position());
    ExpectLastLine(in);
    // A group may name a parent whose record comes later, so links are made only now that the
    // groups are read. The tree order depends on these links and has to come second.
    LinkGroupParents();
    AddGroupsInTreeOrder();
    ReportReadProgress(in.Position());
}

// The first two lines decide whether this is a format 4 backup at all, and a mismatch throws
// NotABackup. The four after them (date, time, note, writer) may be damaged without stopping the
// restore.
void CRestoreBackup4::ReadHeader(CLineTextStream& in)
{
    std::string line;
    if (!in.TryReadLine(line) || line != "Velmora Backup")
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    // Only the first character is compared, so "4" and "4.1" both pass. The test for an empty line
    // must stand before front(), which is undefined on an empty string.
    if (!in.TryReadLine(line) || line.empty() || line.front() != '4')
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    // The rest of the header is taken as it comes: no date error here.
    in.TryReadLine(line);
    m_backupDate = ParseDate(DecodeLegacyText(line), u"Y-m-d");
    // Cleared before the next read, so that a file ending early cannot have this line taken for
    // the following field as well.
    line.clear();
    in.TryReadLine(line);
    // Brings any number into 0 to 1439, the minutes of a day. The second step is for negative
    // values, whose remainder is negative in C++: -30 becomes 1410 (23:30), and 1500 becomes 60.
    m_backupTime = ((LeadingInteger(line) % 1440) + 1440) % 1440;
    line.clear();
    in.TryReadLine(line);
    m_backupNote = DecodeLegacyText(line);
    line.clear();
    in.TryReadLine(line);
    // Looked for anywhere in the line; an empty line counts as 3.
    type = line.find("Velmora") != std::string::npos ? 4 : 3;
}

// Replaces the mark in the raw line and only then hands the text to TextOfLine: "a%n&b" comes out
// as two lines, "a" and "b". A cut-off "%n" at the end is copied as it is, since compare() clips
// its range to the string.
std::u16string CRestoreBackup4::ReadTextWithLineBreaks(CLineTextStream& in)
{
    // One pass is enough: a line feed put in can never complete another "%n&".
    const std::string line = in.ReadLine();
    std::string text;
    for (std::size_t at = 0; at < line.size();) {
        if (line.compare(at, 3, "%n&") == 0) {
            text += '\n';
            at += 3;
        } else {
            text += line[at++];
        }
    }
    return TextOfLine(text, in);
}

std::uint32_t CRestoreBackup4::ReadDay(CLineTextStream& in) const
{
    // Both bounds are valid days themselves. A number outside them ends the restore with an error
    // instead of skipping the record, so fields that may lack a date are read with ReadUnsigned.
    const std::uint32_t day = in.ReadUnsigned();
    if (day < 2 || day > kOpenAssignmentEnd) {
        const std::string number = std::to_string(day);
        ThrowBackupFileError(u"Invalid day number: " + std::u16string(number.begin(), number.end()));
    }
    return day;
}

// Has to be called for unwanted sections too, because it moves the stream to their first record.
std::uint64_t CRestoreBackup4::ReadSectionCount(CLineTextStream& in)
{
    in.SkipLine();
    return in.ReadCount();
}


// Each setter takes the next value of the stream, so two swapped statements would store values in
// the wrong fields without any error. Old holidays are kept: there is no test against the minimum
// date here.
void CRestoreBackup4::ReadHoliday(CLineTextStream& in, qmt_data::IHoliday* holiday)
{
    holiday->SetID(in.ReadInt());
    holiday->SetName(ReadText(in).c_str());
    holiday->SetDate(ReadDay(in));
    holiday->SetTimeOfDay(in.ReadInt());
    in.SkipLine();
}

void CRestoreBackup4::ReadSurchargeType(CLineTextStream& in, qmt_data::ISurchargeType* surchargeType)
{
    surchargeType->SetID(in.ReadInt());
    surchargeType->SetPosition(in.ReadInt());
    surchargeType->SetName(ReadText(in).c_str());
    in.SkipLines(3);
    surchargeType->SetStartAt(in.ReadInt());
    surchargeType->SetEndAt(in.ReadInt());
    surchargeType->SetHolidayRule(in.ReadInt());
    // 0 and 1 leave the default (no date); anything else must be a date.
    const std::size_t dateLine = in.Position();
    // The value is looked at first and, if it is a date, read again through ReadDay for the range
    // check. With 1 the line is simply used up; with 45000 the stream goes back and the date is
    // set. Either way it ends behind the same line.
    if (in.ReadUnsigned() >= 2) {
        in.Seek(dateLine);
        surchargeType->SetDate(ReadDay(in));
    }
    // Seven flags here, while shift types and leave types have eight entries per row.
    bool days[7];
    in.ReadBoolRow(days, 7);
    for (std::int32_t day = 0; day < 7; ++day)
        surchargeType->SetOnDay(day, days[day]);
    in.SkipLine();
}

void CRestoreBackup4::ReadShiftType(CLineTextStream& in, qmt_data::IShiftType* shiftType)
{
    shiftType->SetID(in.ReadInt());
    shiftType->SetPosition(in.ReadInt());
    shiftType->SetName(ReadText(in).c_str());
    shiftType->SetShortName(ReadText(in).c_str());
    shiftType->SetColorText(in.ReadUnsigned());
    shiftType->SetColorBar(in.ReadUnsigned());
    shiftType->SetBoldText(in.ReadBool());
    in.SkipLine();
    // Part counts and hours come as whole rows ahead of the times, so they are held until the loop
    // reaches their day.
    std::int32_t parts[8];
    in.ReadIntRow(parts, 8);
    double hours[8];
    in.ReadDoubleRow(hours, 8);
    for (std::int32_t day = 0; day < 8; ++day) {
        // Eight start and end pairs per day, of which the first three are used: part 2 takes
        // times[4] and times[5]. The full row is read so that the next day starts at its own
        // numbers.
        std::int32_t times[16];
        in.ReadIntRow(times, 16);
        // Three parts are the most a day can take, so a count of 5 becomes 3. The three pairs
        // below are stored whatever the count says.
        shiftType->SetPartCount(day, std::min(parts[day], 3));
        shiftType->SetActualHours(day, hours[day]);
        for (std::int32_t part = 0; part < 3; ++part) {
            shiftType->SetStartAt(day, part, times[2 * part]);
            shiftType->SetEndAt(day, part, times[2 * part + 1]);
        }
    }
    in.SkipLine();
}

void CRestoreBackup4::ReadLeaveType(CLineTextStream& in, qmt_data::ILeaveType* leaveType)
{
    leaveType->SetID(in.ReadInt());
    leaveType->SetPosition(in.ReadInt());
    leaveType->SetName(ReadText(in).c_str());
    leaveType->SetShortName(ReadText(in).c_str());
    leaveType->SetColorText(in.ReadUnsigned());
    leaveType->SetColorBar(in.ReadUnsigned());
    leaveType->SetBoldText(in.ReadBool());
    leaveType->SetChargeType(in.ReadInt());
    leaveType->SetChargeHours(in.ReadDouble());
    leaveType->SetCountAll(in.ReadBool());
    leaveType->SetDeductOvertimeHours(in.ReadBool());
    // An unused line between the fields; without the skip, the values after it would be read from
    // the wrong lines.
    in.SkipLine();
    leaveType->SetNoAbsence(in.ReadBool());
    leaveType->SetEntitled(in.ReadBool());
    leaveType->SetDefaultEntitlementInDays(in.ReadDouble());
    leaveType->SetEntitlementCarryOver(in.ReadBool());
    in.SkipLine();
    bool valid[8];
    in.ReadBoolRow(valid, 8);
    for (std::int32_t day = 0; day < 8; ++day)
        leaveType->SetValidDay(day, valid[day]);
    in.SkipLine();
}

// Reads the group's own lines, hands it over, then reads five nested sections: weekday
// requirements, special periods, leave bans, shift requirements and dated shift requirements. The
// shift types must be known by then.
void CRestoreBackup4::ReadGroup(CLineTextStream& in, CDetachedItem<qmt_data::IGroup>& guard)
{
    // Kept because the guard is empty after release(), while the nested sections still need the
    // group.
    qmt_data::IGroup* group = guard.get();
    const std::int32_t id = in.ReadInt();
    group->SetID(id);
    group->SetPosition(in.ReadInt());
    group->SetName(ReadText(in).c_str());
    group->SetShortName(ReadText(in).c_str());
    in.SkipLine();
    // Only passed on to AddGroup; the parent itself may not have been read yet.
    const std::int32_t parentId = in.ReadInt();
    std::int32_t staffing[8];
    in.ReadIntRow(staffing, 8);
    for (std::uint32_t day = 0; day < 8; ++day)
        group->SetRequirement(day, staffing[day]);
    in.SkipLine();
    ReportReadProgress(in.Position());

    // The group joins the list (which the reader releases) before its nested
    // records are read.
    AddGroup(guard.release(), id, parentId);

    std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem requirement(Require(group->GetSpecialWeekdayRequirements())->CreateItem());
        // Nested items get their ids from a counter for their kind, and the record's first number
        // is read and dropped.
        TakeId(requirement.get(), kCounterSpecialWeekdayRequirement);
        in.ReadInt();
        requirement->SetStart(in.ReadUnsigned());
        requirement->SetEnd(in.ReadUnsigned());
        requirement->SetDescription(ReadText(in).c_str());
        std::int32_t values[8];
        in.ReadIntRow(values, 8);
        for (std::uint32_t day = 0; day < 8; ++day)
            requirement->SetRequirement(day, values[day]);
        in.SkipLine();
        NoteGroupDependant(group, AddItem(requirement));
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem period(Require(group->GetSpecialPeriods())->CreateItem());
        TakeId(period.get(), kCounterSpecialPeriod);
        in.ReadInt();
        period->SetStart(in.ReadUnsigned());
        period->SetEnd(in.ReadUnsigned());
        // Read as signed and converted, so a colour written as a negative number keeps its bits:
        // -1 becomes 0xFFFFFFFF.
        period->SetColor(static_cast<std::uint32_t>(in.ReadInt()));
        period->SetName(ReadText(in).c_str());
        in.SkipLine();
        NoteGroupDependant(group, AddItem(period));
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem ban(Require(group->GetLeaveBans())->CreateItem());
        TakeId(ban.get(), kCounterLeaveBan);
        in.ReadInt();
        ban->SetStart(in.ReadUnsigned());
        ban->SetEnd(in.ReadUnsigned());
        ban->SetFilter(in.ReadInt());
        ban->SetDescription(ReadText(in).c_str());
        in.SkipLine();
        NoteGroupDependant(group, AddItem(ban));
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        // One record can yield up to eight requirements, one per day, from the first number of
        // each pair. With 2 5 0 7 at the start, day 0 gets a minimum of 2 and day 1 gets nothing;
        // 5 and 7 are ignored.
        std::int32_t pairs[16];
        in.ReadIntRow(pairs, 16);
        in.SkipLine();
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        // Tested after the whole record is read, so that leaving it out still puts the stream at
        // the next one.
        if (!HasReferences(in.LastReadLine(), u"shift_requirement", {{u"shift_type", shiftTypeId, shiftType}}))
            continue;
        for (std::int32_t day = 0; day < 8; ++day) {
            if (pairs[2 * day] == 0)
                continue;
            CDetachedItem requirement(Require(group->GetShiftRequirements())->CreateItem());
            TakeId(requirement.get(), kCounterShiftRequirement);
            requirement->SetShiftType(shiftType);
            requirement->SetWeekday(day);
            requirement->SetMinimum(pairs[2 * day]);
            NoteGroupDependant(group, AddItem(requirement));
        }
    }
    ReportReadProgress(in.Position());
    count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        const std::uint32_t day = ReadDay(in);
        const std::int32_t kind = in.ReadInt();
        const std::int32_t value = in.ReadInt();
        in.SkipLine();
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        if (HasReferences(in.LastReadLine(), u"special_shift_requirement", {{u"shift_type", shiftTypeId, shiftType}}) &&
            !IsBeforeMinimumDate(day)) {
            CDetachedItem requirement(Require(group->GetSpecialShiftRequirements())->CreateItem());
            TakeId(requirement.get(), kCounterSpecialShiftRequirement);
            requirement->SetShiftType(shiftType);
            requirement->SetDate(day);
            // Any kind other than 0 is taken as a maximum.
            if (kind == 0)
                requirement->SetMinimum(value);
            else
                requirement->SetMaximum(value);
            NoteGroupDependant(group, AddItem(requirement));
        }
        ReportRecordProgress(in, i + 1);
    }
    ReportReadProgress(in.Position());
}

// The elements are added while the cycle is still detached; ParseFile adds the cycle afterwards.
// An element whose shift type is unknown is left out, and the others keep the position from the
// file instead of moving up.
void CRestoreBackup4::ReadShiftCycle(CLineTextStream& in, qmt_data::IShiftCycle* cycle)
{
    cycle->SetID(in.ReadInt());
    cycle->SetPosition(in.ReadInt());
    cycle->SetName(ReadText(in).c_str());
    cycle->SetUnit(in.ReadInt());
    cycle->SetLength(in.ReadInt());
    in.SkipLine();
    ReportReadProgress(in.Position());
    const std::uint64_t count = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < count; ++i) {
        in.ReadInt();
        const std::int32_t position = in.ReadInt();
        const std::int32_t shiftTypeId = in.ReadInt();
        in.SkipLine();
        qmt_data::IShiftType* shiftType = Find(m_shiftTypes, shiftTypeId);
        if (!HasReferences(in.LastReadLine(), u"shift_cycle_element", {{u"shift_type", shiftTypeId, shiftType}}))
            continue;
        CDetachedItem element(Require(cycle->GetElements())->CreateItem());
        TakeId(element.get(), kCounterShiftCycleElement);
        element->SetPosition(position);
        element->SetShiftType(shiftType);
        AddItem(element);
    }
    ReportReadProgress(in.Position());
}

// Follows the layout of a record exactly, since one line too many or too few would shift
// everything behind it.
void CRestoreBackup4::SkipLastSectionRecord(CLineTextStream& in)
{
    in.ReadInt();
    in.ReadInt();
    in.SkipLines(2);
    if (in.ReadInt() == 3)
        return;
    in.SkipLine();
    in.ReadBool();
    // Line 8 holds a count and that many numbers, all discarded: reading the
    // count skips the rest of its line. Then line 9.
    std::int32_t count = 0;
    in.ReadIntRow(&count, 1);
    in.SkipLine();
    ReportReadProgress(in.Position());
    // Two nested sections of the same shape, with three numbers and a separator line per record.
    for (int nested = 0; nested < 2; ++nested) {
        const std::uint64_t records = ReadSectionCount(in);
        for (std::uint64_t i = 0; i < records; ++i) {
            in.ReadInt();
            in.ReadInt();
            in.ReadInt();
            in.SkipLine();
        }
        ReportReadProgress(in.Position());
    }
}

} // namespace qmt_backup
