/*
 * Reads the sections of the line-text backups for derived readers, which choose their order and
 * supply ReadEmployee. Leave types, groups and employees are entered under their file ids in
 * m_leaveTypes, m_groups and m_employees; memberships, entitlements, special periods and notes
 * find their owners there, so they must be read later. A record is read completely before its
 * references are checked, which keeps the cursor in step when it is skipped. Items stay in a guard
 * until they are handed on.
 */
#include "RestoreBackup23Base.h"

#include <DayNumber.h>
#include <FileToolkit.h>
#include <Time.h>
#include <Unicode.h>
#include <map>

namespace qmt_backup {

namespace {

// The information pass reads at most this much, so the header has to fit into it.
constexpr std::size_t kHeaderBytes = 64 * 1024;

std::u16string Decimal(std::int64_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Whether the text is a date of three numbers (day, month, year) between
// runs of blanks, '/', '.' and '-', as the date reader splits it. The date
// reader takes the fields a text lacks from today: "12abc" would be the 12th
// of this month.
bool IsWholeDate(std::u16string_view text)
{
    const auto separator = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'/' || c == u'.' || c == u'-'; };
    int numbers = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        // Any other character, such as a letter, rules the text out.
        if (text[at] < u'0' || text[at] > u'9')
            return false;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        ++numbers;
    }
    // "24.12.2024" has three numbers and passes; "24.12." has two and is refused.
    return numbers == 3;
}

} // namespace

// The full pass loads the whole file and notes its size; the information pass loads only the first
// kHeaderBytes and leaves m_fileSize alone.
std::string CRestoreBackup23Base::LoadFile(bool infoOnly)
{
    if (!infoOnly) {
        std::string bytes = ftk::ReadFileBytes(path);
        m_fileSize = bytes.size();
        return bytes;
    }
    ftk::CFile file(path);
    std::string bytes(kHeaderBytes, '\0');
    // Cut to the bytes really read, since a shorter file would otherwise be followed by zero bytes
    // that look like content.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

// The first line must match exactly, and of the second only the first character is compared, so
// "2" and "2.1" both pass for '2'. Once both match, the file counts as this format and later
// faults are no longer reported as NotABackup.
void CRestoreBackup23Base::ReadHeader(CLineTextStream& in, std::string_view firstLine, char version)
{
    std::string line;
    if (!in.TryReadLine(line) || line != firstLine)
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    if (!in.TryReadLine(line) || line.empty() || line.front() != version)
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    // The header's date may be empty, unlike most dates in the records.
    m_backupDate = ReadDate(in, true);
    m_backupTime = ReadTime(in);
    m_backupNote = DecodeLegacyText(in.ReadLine());
}

std::uint32_t CRestoreBackup23Base::ParseLegacyDate(const std::string& line, bool emptyAllowed) const
{
    const std::u16string text = DecodeLegacyText(line);
    const bool blank = text.find_first_not_of(u" \t") == std::u16string::npos;
    // ParseDate fills missing fields from today, so only blank texts and texts with three numbers
    // reach it; anything else is made invalid here.
    const DayNumber date = blank || IsWholeDate(text) ? ParseDate(text, u"d.m.Y") : InvalidDayNumber;
    // The message shows at most ten characters of the text: "123456789012" appears as
    // "1234567890...".
    if (date == InvalidDayNumber)
        ThrowBackupFileError(u"Invalid date: " + (text.size() > 10 ? text.substr(0, 10) + u"..." : text));
    // An empty date is a valid result of parsing, so whether it is acceptable depends on the field
    // and is decided by the caller.
    if (date == EmptyDayNumber && !emptyAllowed)
        ThrowBackupFileError(u"Invalid empty date.");
    return date;
}

std::int32_t CRestoreBackup23Base::ReadTime(CLineTextStream& in) const
{
    qmt_date_time::TTime time;
    time.Parse(DecodeLegacyText(in.ReadLine()));
    return time.minutes;
}

std::uint64_t CRestoreBackup23Base::ReadSectionCount(CLineTextStream& in)
{
    // Two lines stand before the count and are skipped unread, as the number reader would fail on
    // any text in them.
    in.SkipLines(2);
    return in.ReadCount();
}

// Two sections follow each other: names with their ids, then the holidays, which refer to a name
// by id. The names are needed only for this lookup, so the map is local. An id repeated with the
// same name is accepted, with a different name it raises.
void CRestoreBackup23Base::ReadHolidays(CLineTextStream& in)
{
    std::map<std::int32_t, std::u16string> names;
    const std::uint64_t nameCount = ReadSectionCount(in);
    for (std::uint64_t i = 0; i < nameCount; ++i) {
        // A name record is a line to skip, the id, the name and another line to skip. Both skips
        // are needed to start the next round at a record's beginning.
        in.SkipLine();
        const std::int32_t id = in.ReadInt();
        // Holiday names were always written in the ANSI code page.
        const std::string bytes = in.ReadLine();
        std::u16string name = TextOfLine(bytes, in, kCodePageAnsi);
        // Two names of one id would give every holiday of it the later one.
        if (const auto [at, added] = names.try_emplace(id, name); !added && at->second != name)
            ThrowBackupFileError(u"Holiday name ID " + Decimal(id) + u" is given twice.");
        in.SkipLine();
    }
    const std::uint64_t count = ReadSectionCount(in);
    qmt_data::IHolidays* holidays = Require(m_data->GetHolidays());
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem holiday(holidays->CreateItem());
        in.SkipLine();
        holiday->SetID(in.ReadInt());
        const std::int32_t nameId = in.ReadInt();
        const auto name = names.find(nameId);
        // A holiday without its name raises and ends the reading, whereas a membership or note
        // with an unknown reference is only skipped.
        if (name == names.end())
            ThrowBackupFileError(u"Unknown holiday name ID: " + Decimal(nameId));
        holiday->SetName(name->second.c_str());
        holiday->SetDate(ReadDate(in, false));
        holiday->SetTimeOfDay(in.ReadInt());
        AddItem(holiday);
    }
    ReportReadProgress(in.Position());
}

// Reads the fields in the order of the file's lines, so the calls must not be rearranged.
void CRestoreBackup23Base::ReadLeaveType(CLineTextStream& in, qmt_data::ILeaveType* leaveType,
                                         bool withCharge)
{
    in.SkipLine();
    const std::int32_t id = in.ReadInt();
    leaveType->SetID(id);
    leaveType->SetName(ReadText(in).c_str());
    leaveType->SetShortName(ReadText(in).c_str());
    leaveType->SetColorBar(in.ReadUnsigned());
    // The charge values stand in the middle of the record. withCharge has to fit the format, or
    // the entitlement flag would be read from the wrong line.
    if (withCharge) {
        leaveType->SetChargeType(in.ReadInt());
        leaveType->SetChargeHours(in.ReadDouble());
    }
    leaveType->SetEntitled(in.ReadBool());
    leaveType->SetEntitlementCarryOver(in.ReadBool());
    leaveType->SetDefaultEntitlementInDays(in.ReadDouble());
    leaveType->SetCountAll(in.ReadBool());
    leaveType->SetPosition(in.ReadInt());
    // Entitlements and absences name the leave type by this id.
    m_leaveTypes[id] = leaveType;
}

void CRestoreBackup23Base::ReadLeaveTypes(CLineTextStream& in, bool withCharge)
{
    const std::uint64_t count = ReadSectionCount(in);
    qmt_data::ILeaveTypes* leaveTypes = Require(m_data->GetLeaveTypes());
    for (std::uint64_t i = 0; i < count; ++i) {
        // The guard holds the item until AddItem, so that a value which raises halfway through the
        // record does not leak it.
        CDetachedItem leaveType(leaveTypes->CreateItem());
        ReadLeaveType(in, leaveType.get(), withCharge);
        AddItem(leaveType);
    }
    ReportReadProgress(in.Position());
}

// Takes the guard and not the bare item, as the leave types do, because ownership is passed on in
// here.
void CRestoreBackup23Base::ReadGroup(CLineTextStream& in, CDetachedItem<qmt_data::IGroup>& guard,
                                     bool withRequirements)
{
    qmt_data::IGroup* group = guard.get();
    in.SkipLine();
    const std::int32_t id = in.ReadInt();
    group->SetID(id);
    group->SetName(ReadText(in).c_str());
    group->SetShortName(ReadText(in).c_str());
    group->SetPosition(in.ReadInt());
    in.SkipLine();
    // Only the id is noted now, since the parent's record may come later in the file.
    const std::int32_t parentId = in.ReadInt();
    if (withRequirements) {
        // The values are read as unsigned and stored as signed, so 4294967295 becomes -1.
        for (std::uint32_t day = 0; day < 8; ++day)
            group->SetRequirement(day, static_cast<std::int32_t>(in.ReadUnsigned()));
    }
    // The group list holds it from here; the tree steps add it at the end.
    AddGroup(guard.release(), id, parentId);
}

void CRestoreBackup23Base::ReadGroups(CLineTextStream& in, bool withRequirements)
{
    const std::uint64_t count = ReadSectionCount(in);
    qmt_data::IGroups* groups = Require(m_data->GetGroups());
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem group(groups->CreateItem());
        // No AddItem follows, because ReadGroup has emptied the guard and the groups are added
        // only once their tree is known.
        ReadGroup(in, group, withRequirements);
    }
    ReportReadProgress(in.Position());
}

void CRestoreBackup23Base::ReadEmployees(CLineTextStream& in)
{
    const std::uint64_t count = ReadSectionCount(in);
    qmt_data::IEmployees* employees = Require(m_data->GetEmployees());
    for (std::uint64_t i = 0; i < count; ++i) {
        CDetachedItem employee(employees->CreateItem());
        // The derived reader parses the record, enters the employee in m_employees and attaches
        // its working time; the employee itself is added only afterwards.
        ReadEmployee(in, employee.get());
        AddItem(employee);
    }
    ReportReadProgress(in.Position());
}

// Needs the groups and the employees to have been read. A record naming an unknown one of either
// is skipped.
void CRestoreBackup23Base::ReadMemberships(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const std::int32_t groupId = in.ReadInt();
        const std::int32_t employeeId = in.ReadInt();
        qmt_data::IGroup* group = Find(m_groups, groupId);
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        if (!HasReferences(in.LastReadLine(), u"membership",
                           {{u"group", groupId, group}, {u"employee", employeeId, employee}}))
            return;
        AddMembership(employee, group);
    });
}

// Needs the employees and the leave types. All five values are read first, so a skipped record
// leaves the cursor at the next one.
void CRestoreBackup23Base::ReadLeaveEntitlements(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const std::int32_t employeeId = in.ReadInt();
        const std::int32_t leaveTypeId = in.ReadInt();
        const std::int32_t year = in.ReadInt();
        const double entitlementValue = in.ReadDouble();
        const double remaining = in.ReadDouble();
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        qmt_data::ILeaveType* leaveType = Find(m_leaveTypes, leaveTypeId);
        if (!HasReferences(in.LastReadLine(), u"leave_entitlement",
                           {{u"employee", employeeId, employee}, {u"leave_type", leaveTypeId, leaveType}}))
            return;
        AddLeaveEntitlement(employee, leaveType, year, entitlementValue, remaining);
    });
}

void CRestoreBackup23Base::ReadSpecialPeriods(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t) {
        const GroupPeriodRecord record = ReadGroupPeriodRecord(in);
        // The colour follows the common part of the record and has to be read even when the group
        // turns out to be unknown.
        const std::uint32_t colour = in.ReadUnsigned();
        qmt_data::IGroup* group = Find(m_groups, record.groupId);
        if (!HasReferences(in.LastReadLine(), u"special_period", {{u"group", record.groupId, group}}))
            return;
        CDetachedItem period(Require(group->GetSpecialPeriods())->CreateItem());
        // The file stores no id for a special period, so a counter supplies it.
        TakeId(period.get(), kCounterSpecialPeriod);
        period->SetStart(record.start);
        period->SetEnd(record.end);
        period->SetName(record.text.c_str());
        period->SetColor(colour);
        NoteGroupDependant(group, AddItem(period));
    });
}

// A note for a span of days becomes one note per day, each with its own id and the same text: from
// the 1st to the 3rd there are three notes.
void CRestoreBackup23Base::ReadNotes(CLineTextStream& in)
{
    ReadRecords(in, [&](std::uint64_t number) {
        const std::int32_t employeeId = in.ReadInt();
        const std::uint32_t first = ReadDate(in, false);
        const std::uint32_t last = ReadDate(in, false);
        const std::u16string text = ReadText(in);
        qmt_data::IEmployee* employee = Find(m_employees, employeeId);
        if (HasReferences(in.LastReadLine(), u"note", {{u"employee", employeeId, employee}})) {
            // Days before the minimum date are cut off. If nothing is left, the range is marked
            // empty and the loop does not run.
            const DayRange days = ClipToMinimumDate(first, last);
            for (std::uint64_t day = days.first; !days.empty && day <= days.last; ++day) {
                CDetachedItem note(Require(employee->GetNotes())->CreateItem());
                TakeId(note.get(), kCounterNote);
                note->SetDate(static_cast<std::uint32_t>(day));
                note->SetText(text.c_str());
                AddItem(note);
            }
        }
        ReportRecordProgress(in, number);
    });
}

// Reads the part that special periods, leave bans and weekday requirements have in common. What
// follows it, a colour, a filter or eight values, is left to the caller, who must read it before
// giving up the record.
CRestoreBackup23Base::GroupPeriodRecord CRestoreBackup23Base::ReadGroupPeriodRecord(CLineTextStream& in)
{
    GroupPeriodRecord record;
    record.groupId = in.ReadInt();
    record.start = ReadDate(in, false);
    record.end = ReadDate(in, false);
    record.text = ReadText(in);
    return record;
}

// Reads the start of an employee record and returns the file's id, under which the derived reader
// enters the employee in m_employees. The order of the calls is the order of the lines.
std::int32_t CRestoreBackup23Base::ReadPersonalData(CLineTextStream& in, qmt_data::IEmployee* employee,
                                                    int customFields)
{
    in.SkipLine();
    const std::int32_t id = in.ReadInt();
    employee->SetID(id);
    employee->SetPersonnelNumber(ReadText(in).c_str());
    employee->SetLastname(ReadText(in).c_str());
    employee->SetFirstname(ReadText(in).c_str());
    employee->SetStreet(ReadText(in).c_str());
    employee->SetZip(ReadText(in).c_str());
    employee->SetTown(ReadText(in).c_str());
    employee->SetPhone0(ReadText(in).c_str());
    employee->SetFunction(ReadText(in).c_str());
    // The number of custom fields depends on the format, and the indices start at 0: a count of 1
    // fills field 0 only. A wrong count would make the birthday read a text line.
    for (int field = 0; field < customFields; ++field)
        employee->SetCustomFieldValue(field, ReadText(in).c_str());
    employee->SetBirthday(ReadDate(in, true));
    ReadEmploymentPeriod(in, employee);
    employee->SetSex(in.ReadInt());
    return id;
}

// Each employee gets exactly one employment period, even when both dates are empty.
void CRestoreBackup23Base::ReadEmploymentPeriod(CLineTextStream& in, qmt_data::IEmployee* employee)
{
    const std::uint32_t start = ReadDate(in, true);
    const std::uint32_t end = ReadDate(in, true);
    CDetachedItem period(Require(employee->GetEmploymentPeriods())->CreateItem());
    TakeId(period.get(), kCounterEmploymentPeriod);
    // The values 0 and 1 are both stored as 0; from 2 on the day number is kept as it is.
    period->SetStart(start < 2 ? 0 : start);
    period->SetEnd(end < 2 ? 0 : end);
    AddItem(period);
}

} // namespace qmt_backup
