// The group and employee records of format 5 with their sub-lists.

#include "RestoreBackup5.h"

#include <InsertTemplate.h>
#include <ShortForms.h>

namespace qmt_backup {

namespace {

// A period of special periods, leave bans, special weekday requirements and
// closed shift-cycle assignments: both dates real, the end not before the start.
bool IsValidPeriod(std::uint32_t start, std::uint32_t end)
{
    // Date values 0 and 1 stand for no date here, so start 0 with end 500 fails, while start 500
    // with end 500, a single day, passes.
    return start >= 2 && end >= 2 && end >= start;
}

// Separates a reversed period from one with a missing date, because only the reversed one gets the
// kEndsBeforeStart note. Start 500 with end 400 returns true. Start 0 with end 400 returns false,
// although IsValidPeriod rejects both.
bool EndsBeforeItStarts(std::uint32_t start, std::uint32_t end)
{
    return start >= 2 && end >= 2 && end < start;
}

constexpr char16_t kEndsBeforeStart[] = u"ends before it starts and was left out";
constexpr char16_t kWithoutDate[] = u"it was restored without a date";

std::u16string PerWorkplace(std::int32_t workplace)
{
    // The digits and a possible minus sign are plain ASCII, so widening them char by char to
    // UTF-16 is enough. Workplace 7 gives "for workplace 7 was left out: ...".
    const std::string digits = std::to_string(workplace);
    return u"for workplace " + std::u16string(digits.begin(), digits.end()) +
           u" was left out: requirements per workplace are not restored";
}

} // namespace

// Fills the group's own fields first, hands the group over, and only then reads the five
// sub-lists, whose readers reach the group through m_currentGroup.
void CRestoreBackup5::ReadGroup()
{
    CDetachedItem group(Require(m_data->GetGroups())->CreateItem());
    const std::int32_t id = ReadInt(u"ID");
    group->SetID(id);
    std::u16string name = ReadText(u"Name");
    // A group without a name gets the default name template from the context, filled in with the
    // ID just read, so the ID has to be read first.
    if (name.empty())
        name = qmt_toolkit::ExpandInsertTemplate(m_context.defaultGroupName, {id});
    group->SetName(name.c_str());
    group->SetShortName(ReadText(u"Shortname").c_str());
    group->SetDescription(ReadText(u"Arbitrary").c_str());
    // The superior is kept only as a number here and passed on to AddGroup; no lookup of the
    // superior happens in this method.
    const std::int32_t superiorId = ReadInt(u"SuperiorID");
    group->SetPosition(ReadInt(u"Position"));
    // The text holds day values separated by blanks. Values after the eighth are ignored and a
    // shorter list leaves the remaining days untouched: "3 3 2" sets days 0 to 2 only.
    // ReadWorkingTime is stricter and insists on eight.
    const std::vector<std::u16string> demand = Split(ReadText(u"DefaultDailyDemand"), u' ');
    for (std::size_t day = 0; day < 8 && day < demand.size(); ++day)
        group->SetRequirement(static_cast<std::uint32_t>(day), IntValue(demand[day], 0, u"DefaultDailyDemand", m_textLine));
    group->SetColorNameFg(ReadColour(u"ColorFgLabel"));
    group->SetColorNameBk(ReadColour(u"ColorBkLabel"));
    group->SetColorScheduleBk(ReadColour(u"ColorBkSchedule"));
    group->SetBoldText(ReadFlag(u"Bold"));
    // The group list owns the group from here; its sub-items go to the
    // change document as they are read.
    m_currentGroup = group.get();
    // The raw pointer was stored in m_currentGroup beforehand, because release() gives up the
    // holder's pointer in this call.
    AddGroup(group.release(), id, superiorId);
    // The calls name the list element, the element of one item and the member that reads such an
    // item. They must follow the assignment of m_currentGroup, which these members dereference
    // without a check.
    ReadItems(u"Periods", u"Period", &CRestoreBackup5::ReadSpecialPeriod);
    ReadItems(u"DailyDemands", u"DailyDemand", &CRestoreBackup5::ReadSpecialWeekdayRequirement);
    ReadItems(u"Holidaybans", u"Holidayban", &CRestoreBackup5::ReadLeaveBan);
    ReadItems(u"ShiftDemands", u"ShiftDemand", &CRestoreBackup5::ReadShiftRequirement);
    ReadItems(u"SpecialDemands", u"SD", &CRestoreBackup5::ReadSpecialShiftRequirement);
    ReportProgress();
}

// Reads one period of m_currentGroup. The new item stays detached until AddItem, so an early
// return leaves the group's list without it.
void CRestoreBackup5::ReadSpecialPeriod()
{
    CDetachedItem period(Require(m_currentGroup->GetSpecialPeriods())->CreateItem());
    // The ID is taken before the dates are checked, so this call also runs for records that are
    // then left out.
    TakeId(period.get(), kCounterSpecialPeriod);
    const std::uint32_t start = ReadDate(u"Start", DroppedWith(period.get()));
    const std::uint32_t end = ReadDate(u"End", DroppedWith(period.get()));
    // A reversed period is noted here and then dropped by the next check. A missing date does not
    // pass this test; its message is the DroppedWith text already handed to ReadDate.
    if (EndsBeforeItStarts(start, end))
        NoteRecordLeftOut(CurrentLine(), period->GetTypeKey(), kEndsBeforeStart);
    if (!IsValidPeriod(start, end))
        return;
    period->SetStart(start);
    period->SetEnd(end);
    period->SetColor(ReadColour(u"Color"));
    period->SetName(ReadText(u"Description").c_str());
    // AddItem returns the item that is then registered as a dependant of the group, so adding has
    // to come first.
    NoteGroupDependant(m_currentGroup, AddItem(period));
}

// Follows the same steps as ReadSpecialPeriod: take an ID, read both dates, drop a missing or
// reversed period, then fill, add and register the ban with the group.
void CRestoreBackup5::ReadLeaveBan()
{
    CDetachedItem ban(Require(m_currentGroup->GetLeaveBans())->CreateItem());
    TakeId(ban.get(), kCounterLeaveBan);
    const std::uint32_t start = ReadDate(u"Start", DroppedWith(ban.get()));
    const std::uint32_t end = ReadDate(u"End", DroppedWith(ban.get()));
    if (EndsBeforeItStarts(start, end))
        NoteRecordLeftOut(CurrentLine(), ban->GetTypeKey(), kEndsBeforeStart);
    if (!IsValidPeriod(start, end))
        return;
    ban->SetStart(start);
    ban->SetEnd(end);
    ban->SetDescription(ReadText(u"Description").c_str());
    // The number is passed on as the filter unchanged, with no range check.
    ban->SetFilter(ReadInt(u"Restriction"));
    NoteGroupDependant(m_currentGroup, AddItem(ban));
}

// Combines the period check of ReadSpecialPeriod with the list of day values known from ReadGroup.
// The demand text is read only once the period has proved valid.
void CRestoreBackup5::ReadSpecialWeekdayRequirement()
{
    CDetachedItem requirement(Require(m_currentGroup->GetSpecialWeekdayRequirements())->CreateItem());
    TakeId(requirement.get(), kCounterSpecialWeekdayRequirement);
    const std::uint32_t start = ReadDate(u"Start", DroppedWith(requirement.get()));
    const std::uint32_t end = ReadDate(u"End", DroppedWith(requirement.get()));
    if (EndsBeforeItStarts(start, end))
        NoteRecordLeftOut(CurrentLine(), requirement->GetTypeKey(), kEndsBeforeStart);
    if (!IsValidPeriod(start, end))
        return;
    requirement->SetStart(start);
    requirement->SetEnd(end);
    requirement->SetDescription(ReadText(u"Description", false).c_str());
    // As for the group's default demand, at most eight values are used and days without a value
    // keep what the new item came with.
    const std::vector<std::u16string> demand = Split(ReadText(u"Demand", false), u' ');
    for (std::size_t day = 0; day < 8 && day < demand.size(); ++day)
        requirement->SetRequirement(static_cast<std::uint32_t>(day), IntValue(demand[day], 0, u"Demand", m_textLine));
    NoteGroupDependant(m_currentGroup, AddItem(requirement));
}

// Reads the child elements into a map once and then picks values by key, so the order of the
// elements in the record does not matter.
void CRestoreBackup5::ReadShiftRequirement()
{
    CDetachedItem requirement(Require(m_currentGroup->GetShiftRequirements())->CreateItem());
    TakeId(requirement.get(), kCounterShiftRequirement);
    const ChildMap map = ReadChildElements();
    // The shift type is looked up before the workplace is tested, so an unknown shift type ID is
    // treated as damage even in a record that would be left out anyway.
    qmt_data::IShiftType* shiftType = FindOrDamaged(m_shiftTypes, GetValueFromMap(map, u"ShiftID", 0, true),
                                                    u"Invalid shift type ID for shift requirement.");
    // Requirements per workplace are not restored.
    if (const std::int32_t workplace = GetValueFromMap(map, u"WorkplaceID", 0, false); workplace != 0) {
        // Any workplace other than 0 leads here, negative numbers included, and the note names the
        // number. Storing such a record without its workplace would turn it into a requirement for
        // the whole group.
        NoteRecordLeftOut(CurrentLine(), requirement->GetTypeKey(), PerWorkplace(workplace));
        return;
    }
    requirement->SetShiftType(shiftType);
    requirement->SetWeekday(GetValueFromMap(map, u"Weekday", 0, true));
    requirement->SetMinimum(GetValueFromMap(map, u"Min", 0, true));
    requirement->SetMaximum(GetValueFromMap(map, u"Max", 0, true));
    NoteGroupDependant(m_currentGroup, AddItem(requirement));
}

// Works like ReadShiftRequirement but for a single date, with shorter element names and with
// minimum and maximum optional.
void CRestoreBackup5::ReadSpecialShiftRequirement()
{
    CDetachedItem requirement(Require(m_currentGroup->GetSpecialShiftRequirements())->CreateItem());
    TakeId(requirement.get(), kCounterSpecialShiftRequirement);
    const ChildMap map = ReadChildElements();
    qmt_data::IShiftType* shiftType = FindOrDamaged(m_shiftTypes, GetValueFromMap(map, u"SID", 0, true),
                                                    u"Invalid shift type ID for special shift requirement.");
    if (const std::int32_t workplace = GetValueFromMap(map, u"WID", 0, false); workplace != 0) {
        NoteRecordLeftOut(CurrentLine(), requirement->GetTypeKey(), PerWorkplace(workplace));
        return;
    }
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(requirement.get()));
    // Two different cases end here: a date below 2, which counts as no date, and a real date that
    // lies before the minimum date.
    if (date < 2 || IsBeforeMinimumDate(date))
        return;
    requirement->SetShiftType(shiftType);
    requirement->SetDate(date);
    requirement->SetMinimum(GetValueFromMap(map, u"Min", 0, false));
    // The fallback is -1 and not 0, so a record without Max stays distinct from one that states a
    // maximum of 0.
    requirement->SetMaximum(GetValueFromMap(map, u"Max", -1, false));
    NoteGroupDependant(m_currentGroup, AddItem(requirement));
}

// Builds the employee completely while it is still detached: own fields, one employment period,
// the working time model, then the sub-lists. Unlike a group, which is handed over before its
// sub-lists, the employee is added last.
void CRestoreBackup5::ReadEmployee()
{
    CDetachedItem employee(Require(m_data->GetEmployees())->CreateItem());
    const std::int32_t id = ReadInt(u"ID");
    employee->SetID(id);
    employee->SetPosition(ReadInt(u"Position"));
    employee->SetPersonnelNumber(ReadText(u"Number").c_str());
    employee->SetLastname(ReadText(u"Name").c_str());
    employee->SetFirstname(ReadText(u"Firstname").c_str());
    employee->SetAlias(ReadText(u"Shortname").c_str());
    employee->SetSalutation(ReadText(u"Salutation").c_str());
    employee->SetStreet(ReadText(u"Street").c_str());
    employee->SetZip(ReadText(u"Zip").c_str());
    employee->SetTown(ReadText(u"Town").c_str());
    employee->SetPhone0(ReadText(u"Phone").c_str());
    employee->SetEmail(ReadText(u"Email").c_str());
    employee->SetFunction(ReadText(u"Function").c_str());
    employee->SetCustomFieldValue(0, ReadText(u"Arbitrary1").c_str());
    employee->SetCustomFieldValue(1, ReadText(u"Arbitrary2").c_str());
    employee->SetCustomFieldValue(2, ReadText(u"Arbitrary3").c_str());
    employee->SetNote(ReadText(u"Note").c_str());
    const std::int32_t sex = ReadInt(u"Sex");
    // The stored codes are shifted: 0 becomes 1, 1 becomes 2, and any other number becomes 0.
    employee->SetSex(sex == 0 ? 1 : sex == 1 ? 2 : 0);
    // An unusable birthday does not drop the employee, hence the kWithoutDate text in place of a
    // DroppedWith text. The two employment dates are treated the same way.
    employee->SetBirthday(ReadDate(u"Birthday", kWithoutDate));

    const std::uint32_t start = ReadDate(u"EmplStart", kWithoutDate);
    const std::uint32_t end = ReadDate(u"EmplEnd", kWithoutDate);
    CDetachedItem period(Require(employee->GetEmploymentPeriods())->CreateItem());
    TakeId(period.get(), kCounterEmploymentPeriod);
    // Both 0 and 1 mean no date, and they are brought to the single value 0 before they are
    // stored. Start 1 with end 500 is stored as 0 and 500.
    period->SetStart(start < 2 ? 0 : start);
    period->SetEnd(end < 2 ? 0 : end);
    // The period is added even when both of its dates are 0, so a restored employee gets one
    // employment period in any case.
    AddItem(period);

    ReadWorkingTime(employee.get());
    employee->SetColorNameFg(ReadColour(u"ColorFgLabel"));
    employee->SetColorNameBk(ReadColour(u"ColorBkLabel"));
    employee->SetColorScheduleBk(ReadColour(u"ColorBkSchedule"));
    employee->SetBoldText(ReadFlag(u"Bold"));

    // Has to be set before the first ReadItems call, since the sub-item readers create their items
    // in the lists of this employee.
    m_currentEmployee = employee.get();
    ReadItems(u"ManualShifts", u"MS", &CRestoreBackup5::ReadFixedShift);
    ReadItems(u"SpecialShifts", u"SS", &CRestoreBackup5::ReadSpecialShift);
    ReadItems(u"CycleAssignments", u"CycleAssignment", &CRestoreBackup5::ReadShiftCycleAssignment);
    ReadItems(u"Notes", u"N", &CRestoreBackup5::ReadNote);
    ReadItems(u"Overtimes", u"Ov", &CRestoreBackup5::ReadOvertime);
    ReadItems(u"Bookings", u"Booking", &CRestoreBackup5::ReadBooking);
    ReadItems(u"ShiftRestrictions", u"ShiftRestriction", &CRestoreBackup5::ReadShiftTypeRestriction);
    ReadItems(u"GroupAssignments", u"GroupAssignment", &CRestoreBackup5::ReadMembership);
    ReadItems(u"LeaveEntitlements", u"LeaveEntitlement", &CRestoreBackup5::ReadLeaveEntitlement);
    ReadItems(u"Absences", u"A", &CRestoreBackup5::ReadAbsence);
    // The pointer returned by AddItem goes into the map under the ID from the backup. A second
    // employee with the same ID would take over that entry.
    m_employees[id] = AddItem(employee);
    ReportProgress();
}

// Creates a separate working time model from the employee's fields and then ties the two together
// through AssignWorkingTime.
void CRestoreBackup5::ReadWorkingTime(qmt_data::IEmployee* employee)
{
    CDetachedItem model(Require(m_data->GetWorkingTimeModels())->CreateItem());
    const std::int32_t base = ReadInt(u"CalculationBase");
    // Maps the stored calculation base to the model's type: 0 to 1, 1 to 2, 2 to 4 and 3 to 5. Any
    // other number gives 0, for which only the daily hours are set.
    const std::int32_t basicType = base == 0 ? 1 : base == 1 ? 2 : base == 2 ? 4 : base == 3 ? 5 : 0;
    model->SetBasicType(basicType);
    model->SetDailyHours(ReadReal(u"HoursDaily"));
    // The three values are read whatever the type, but only the matching one is stored. With base
    // 2 the type is 4, so the monthly hours are kept and the weekly and total hours are dropped.
    const double weekly = ReadReal(u"HoursWeekly");
    const double monthly = ReadReal(u"HoursMonthly");
    const double total = ReadReal(u"HoursTotal");
    if (basicType == 2)
        model->SetWeeklyHours(weekly);
    if (basicType == 4)
        model->SetMonthlyHours(monthly);
    if (basicType == 5)
        model->SetTotalHours(total);
    const std::vector<std::u16string> workdays = Split(ReadText(u"WorkingDays"), u' ');
    // Exactly eight entries are required, because the loop below indexes entries 0 to 7 without a
    // further check. It relies on Damaged not returning.
    if (workdays.size() != 8)
        Damaged(u"Invalid workday count for employee.");
    // The entries act as flags: any number other than 0 makes the day a workday.
    for (std::int32_t day = 0; day < 8; ++day)
        model->SetWorkday(day, IntValue(workdays[static_cast<std::size_t>(day)], 0, u"WorkingDays", m_textLine) != 0);
    model->SetSubtractHolidays(ReadFlag(u"DeductHolidays"));
    // The holder gives up the model here, so the model must be complete before this call.
    AssignWorkingTime(employee, model.release());
}

// Reads one shift of m_currentEmployee that refers to an existing shift type, with an optional
// workplace.
void CRestoreBackup5::ReadFixedShift()
{
    CDetachedItem shift(Require(m_currentEmployee->GetFixedShifts())->CreateItem());
    TakeId(shift.get(), kCounterFixedShift);
    const ChildMap map = ReadChildElements();
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(shift.get()));
    if (date < 2)
        return;
    qmt_data::IShiftType* shiftType = FindOrDamaged(m_shiftTypes, GetValueFromMap(map, u"SID", 0, true),
                                                    u"Invalid shift type ID for fixed shift.");
    const std::int32_t workplaceId = GetValueFromMap(map, u"WID", 0, false);
    // Zero and negative numbers mean no workplace, so no lookup takes place and the shift's
    // workplace is left as created.
    if (workplaceId > 0) {
        qmt_data::IWorkplace* workplace =
            FindOrDamaged(m_workplaces, workplaceId, u"Invalid workplace ID for fixed shift.");
        shift->SetWorkplace(workplace);
    }
    // Tested only after both lookups, so a shift that is too old to be restored still has its
    // shift type and workplace IDs checked.
    if (IsBeforeMinimumDate(date))
        return;
    shift->SetDate(date);
    shift->SetShiftType(shiftType);
    shift->SetPlanType(GetValueFromMap(map, u"T", 0, false));
    AddItem(shift);
}

// One element name covers two kinds of shift. A shift type ID other than 0 marks a modified shift
// of that type; without one the shift is a custom shift that carries its own name and colours.
void CRestoreBackup5::ReadSpecialShift()
{
    // The child elements are read once here and the map is handed on, so neither of the two
    // readers calls ReadChildElements itself.
    const ChildMap map = ReadChildElements();
    if (GetValueFromMap(map, u"SID", 0, false) != 0)
        ReadModifiedShift(map);
    else
        ReadCustomShift(map);
}

// Returns the shift parts as a flat list of start and end times, one pair after the other. Parts
// 480 to 720 and 780 to 1020 give 480, 720, 780, 1020, and the callers pass half the size, 2, as
// the part count.
std::vector<std::int32_t> CRestoreBackup5::ReadShiftPeriod(const ChildMap& map)
{
    const auto period = map.find(u"Period");
    // The iterator is dereferenced right after this check, so Damaged must not return.
    if (period == map.end())
        Damaged(u"Missing key Period in CRestoreBackup5:GetValueFromMap");
    std::vector<std::pair<std::int32_t, std::int32_t>> parts;
    if (!ReadTimeRanges(period->second.text, parts, u"Period", period->second.line))
        Damaged(u"Invalid time interval for custom shift.");
    // Between one and three parts are allowed, so the result holds two, four or six times and is
    // never empty.
    if (parts.empty() || parts.size() > 3)
        Damaged(u"Invalid part count for custom shift.");
    std::vector<std::int32_t> times;
    for (const auto& [start, end] : parts) {
        times.push_back(start);
        times.push_back(end);
    }
    return times;
}

// Reads a shift that keeps its shift type but has its own times and hours. ReadSpecialShift calls
// it only when SID is not 0.
void CRestoreBackup5::ReadModifiedShift(const ChildMap& map)
{
    CDetachedItem shift(Require(m_currentEmployee->GetModifiedShifts())->CreateItem());
    TakeId(shift.get(), kCounterModifiedShift);
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(shift.get()));
    if (date < 2)
        return;
    qmt_data::IShiftType* shiftType = FindOrDamaged(m_shiftTypes, GetValueFromMap(map, u"SID", 0, false),
                                                    u"Invalid shift type ID for modified (custom) shift.");
    const std::int32_t workplaceId = GetValueFromMap(map, u"WID", 0, false);
    if (workplaceId > 0) {
        qmt_data::IWorkplace* workplace =
            FindOrDamaged(m_workplaces, workplaceId, u"Invalid workplace ID for custom shift.");
        shift->SetWorkplace(workplace);
    }
    // Times and duration are read before the minimum date is tested, so a broken Period counts as
    // damage even in a shift that would be left out for its age.
    const std::vector<std::int32_t> times = ReadShiftPeriod(map);
    const double hours = GetValueFromMap(map, u"Dur", 0.0);
    if (IsBeforeMinimumDate(date))
        return;
    shift->SetDate(date);
    shift->SetShiftType(shiftType);
    // The part count is half the number of times, because a part takes up two entries. The list
    // has to stay alive during the call, as only a pointer to its data is passed.
    SetShiftParts(shift.get(), static_cast<std::int32_t>(times.size() / 2), times.data());
    shift->SetActualHours(hours);
    shift->SetPlanType(GetValueFromMap(map, u"T", 0, false));
    AddItem(shift);
}

// Reads a shift without a shift type. Name, short name, colours and flags are optional and fall
// back to defaults, while Period is required by ReadShiftPeriod.
void CRestoreBackup5::ReadCustomShift(const ChildMap& map)
{
    CDetachedItem shift(Require(m_currentEmployee->GetCustomShifts())->CreateItem());
    TakeId(shift.get(), kCounterCustomShift);
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(shift.get()));
    if (date < 2)
        return;
    const std::int32_t workplaceId = GetValueFromMap(map, u"WID", 0, false);
    if (workplaceId > 0) {
        qmt_data::IWorkplace* workplace =
            FindOrDamaged(m_workplaces, workplaceId, u"Invalid workplace ID for custom shift.");
        shift->SetWorkplace(workplace);
    }
    // The default name is built from the shift's new ID, so TakeId must have run before this.
    const std::u16string defaultName =
        qmt_toolkit::ExpandInsertTemplate(m_context.defaultCustomShiftName, {shift->GetID()});
    const auto name = map.find(u"N");
    // The default applies only when the element is missing. An element that is present but empty
    // gives an empty name.
    shift->SetName(name != map.end() ? name->second.text.c_str() : defaultName.c_str());
    const auto shortName = map.find(u"SN");
    // Without SN the short name is the first character of the default name, even if the record has
    // its own name in N. The temporary string lives until the end of the statement, so its pointer
    // stays valid for the call.
    shift->SetShortName(shortName != map.end() ? shortName->second.text.c_str()
                                               : qmt_toolkit::FirstCharacters(defaultName, 1).c_str());
    // A missing or empty element yields the fallback. The callers pass the new item's current
    // colour, so in that case the colour it was created with is written back.
    const auto colour = [&](const char16_t* key, std::uint32_t fallback) {
        const auto found = map.find(key);
        return found == map.end() || found->second.text.empty()
                   ? fallback
                   : static_cast<std::uint32_t>(IntValue(found->second.text, 0, key, found->second.line));
    };
    shift->SetColorText(colour(u"CT", shift->GetColorText()));
    shift->SetColorBk(colour(u"CBk", shift->GetColorBk()));
    shift->SetColorBar(colour(u"CBar", shift->GetColorBar()));
    // The same rule for yes/no values: missing or empty keeps the item's current setting,
    // otherwise any number other than 0 means yes.
    const auto flag = [&](const char16_t* key, bool fallback) {
        const auto found = map.find(key);
        return found == map.end() || found->second.text.empty()
                   ? fallback
                   : IntValue(found->second.text, 0, key, found->second.line) != 0;
    };
    shift->SetBoldText(flag(u"Bold", shift->GetBoldText()));
    const std::vector<std::int32_t> times = ReadShiftPeriod(map);
    SetShiftParts(shift.get(), static_cast<std::int32_t>(times.size() / 2), times.data());
    shift->SetActualHours(GetValueFromMap(map, u"Dur", 0.0));
    shift->SetPlanType(GetValueFromMap(map, u"T", 0, false));
    shift->SetNoSurcharge(flag(u"NoEx", shift->GetNoSurcharge()));
    // The age test comes last here, so the other values, Period included, are read and checked
    // even for a shift that is then dropped.
    if (IsBeforeMinimumDate(date))
        return;
    shift->SetDate(date);
    AddItem(shift);
}

// Reads the assignment of a shift cycle to m_currentEmployee, together with the exceptions that
// belong to it.
void CRestoreBackup5::ReadShiftCycleAssignment()
{
    // The cycle is looked up before the item is created, so an unknown cycle ID is met before an
    // assignment ID is taken.
    qmt_data::IShiftCycle* cycle = FindOrDamaged(m_shiftCycles, ReadInt(u"CycleID"),
                                                 u"Invalid shift cycle ID for shift cycle assignment.");
    CDetachedItem assignment(Require(m_currentEmployee->GetShiftCycleAssignments())->CreateItem());
    TakeId(assignment.get(), kCounterShiftCycleAssignment);
    const std::uint32_t start = ReadDate(u"Start", DroppedWith(assignment.get()));
    const std::uint32_t end = ReadDate(u"End", u"the shift cycle assignment was restored without an end");
    // An open end is kept as an open assignment (see the header).
    const bool openEnd = end < 2;
    // An open end cannot trigger this note, because EndsBeforeItStarts needs both dates to be
    // real. Start 500 with end 0 therefore goes on as an open assignment.
    if (EndsBeforeItStarts(start, end))
        NoteRecordLeftOut(CurrentLine(), assignment->GetTypeKey(), kEndsBeforeStart);
    if (start < 2 || (!openEnd && end < start))
        return;
    // Only the end is compared with the minimum date. An assignment that began earlier but reaches
    // past that date is kept with its original start, and an open one is not tested.
    if (!openEnd && IsBeforeMinimumDate(end))
        return;
    assignment->SetShiftCycle(cycle);
    assignment->SetStart(start);
    assignment->SetEnd(openEnd ? kOpenAssignmentEnd : end);
    assignment->SetStartOffset(ReadInt(u"Entrance"));
    // The exception reader creates its items through this pointer, so it must be set before
    // ReadItems. The exceptions are read before the assignment itself is added.
    m_currentAssignment = assignment.get();
    ReadItems(u"CycleExceptions", u"CE", &CRestoreBackup5::ReadShiftCycleException);
    AddItem(assignment);
}

// Reads one dated exception into the list of m_currentAssignment, so it can run only from within
// ReadShiftCycleAssignment.
void CRestoreBackup5::ReadShiftCycleException()
{
    CDetachedItem exception(Require(m_currentAssignment->GetExceptions())->CreateItem());
    TakeId(exception.get(), kCounterShiftCycleException);
    const ChildMap map = ReadChildElements();
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(exception.get()));
    if (date < 2 || IsBeforeMinimumDate(date))
        return;
    exception->SetDate(date);
    exception->SetPlanType(GetValueFromMap(map, u"Type", 0, false));
    AddItem(exception);
}

// Reads one dated note of m_currentEmployee and drops it when the date is missing or before the
// minimum date.
void CRestoreBackup5::ReadNote()
{
    CDetachedItem note(Require(m_currentEmployee->GetNotes())->CreateItem());
    TakeId(note.get(), kCounterNote);
    const ChildMap map = ReadChildElements();
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(note.get()));
    if (date < 2 || IsBeforeMinimumDate(date))
        return;
    note->SetDate(date);
    const auto text = map.find(u"Text");
    // A note without text is still restored, with an empty text.
    note->SetText(text == map.end() ? u"" : text->second.text.c_str());
    AddItem(note);
}

void CRestoreBackup5::ReadOvertime()
{
    CDetachedItem overtime(Require(m_currentEmployee->GetOvertimes())->CreateItem());
    TakeId(overtime.get(), kCounterOvertime);
    const ChildMap map = ReadChildElements();
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(overtime.get()));
    if (date < 2)
        return;
    // The hours are read between the two date tests, so the value is also read for an overtime
    // entry that is then dropped for its age.
    const double hours = GetValueFromMap(map, u"Hrs", 0.0);
    if (IsBeforeMinimumDate(date))
        return;
    overtime->SetDate(date);
    overtime->SetValue(hours);
    AddItem(overtime);
}

void CRestoreBackup5::ReadBooking()
{
    CDetachedItem booking(Require(m_currentEmployee->GetBookings())->CreateItem());
    TakeId(booking.get(), kCounterBooking);
    const ChildMap map = ReadChildElements();
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(booking.get()));
    // A missing date is the only reason to drop a booking. The minimum date is not consulted here,
    // unlike for overtimes and absences, so older bookings are kept.
    if (date < 2)
        return;
    booking->SetDate(date);
    booking->SetValue(GetValueFromMap(map, u"Value", 0.0));
    booking->SetAccount(GetValueFromMap(map, u"Type", 0, true));
    const auto note = map.find(u"Note");
    booking->SetDescription(note == map.end() ? u"" : note->second.text.c_str());
    AddItem(booking);
}

// Reads a restriction tied to a weekday and a shift type. There is no date, so only the value
// decides whether the record is kept.
void CRestoreBackup5::ReadShiftTypeRestriction()
{
    CDetachedItem restriction(Require(m_currentEmployee->GetShiftTypeRestrictions())->CreateItem());
    TakeId(restriction.get(), kCounterShiftTypeRestriction);
    const ChildMap map = ReadChildElements();
    const std::int32_t weekday = GetValueFromMap(map, u"Weekday", 0, true);
    qmt_data::IShiftType* shiftType = FindOrDamaged(m_shiftTypes, GetValueFromMap(map, u"ShiftID", 0, true),
                                                    u"Invalid shift type ID for shift restriction.");
    const std::int32_t value = GetValueFromMap(map, u"Restriction", 0, true);
    // A value of 0 is skipped without a note, but only after the shift type has been looked up, so
    // a wrong ID still counts as damage.
    if (value == 0)
        return;
    restriction->SetWeekday(weekday);
    restriction->SetShiftType(shiftType);
    restriction->SetRestriction(value);
    AddItem(restriction);
}

// Links m_currentEmployee to a group already in m_groups, which means the groups have to be
// restored before the employees.
void CRestoreBackup5::ReadMembership()
{
    CDetachedItem membership(Require(m_currentEmployee->GetMemberships())->CreateItem());
    TakeId(membership.get(), kCounterMembership);
    qmt_data::IGroup* group =
        FindOrDamaged(m_groups, ReadInt(u"GroupID"), u"Invalid group ID for membership.");
    membership->SetGroup(group);
    // The membership is registered with the group it points to, not with m_currentGroup, which may
    // still refer to another group at this point.
    NoteGroupDependant(group, AddItem(membership));
}

// Reads the entitlement for one year and one leave type. It has no date, so no record is dropped
// here for a missing date or for its age.
void CRestoreBackup5::ReadLeaveEntitlement()
{
    CDetachedItem entitlement(Require(m_currentEmployee->GetLeaveEntitlements())->CreateItem());
    TakeId(entitlement.get(), kCounterLeaveEntitlement);
    const ChildMap map = ReadChildElements();
    entitlement->SetYear(GetValueFromMap(map, u"Year", 0, true));
    qmt_data::ILeaveType* leaveType =
        FindOrDamaged(m_leaveTypes, GetValueFromMap(map, u"LeavetypeID", 0, true),
                      u"Invalid leave type ID for leave entitlement.");
    entitlement->SetLeaveType(leaveType);
    entitlement->SetEntitlement(GetValueFromMap(map, u"Entitlement", 0.0));
    entitlement->SetRemainingFromPreviousYear(GetValueFromMap(map, u"Rest", 0.0));
    // The fallback is 1, so an entitlement without this element counts as given in days; only an
    // explicit 0 turns that off.
    entitlement->SetInDays(GetValueFromMap(map, u"InDays", 1, false) != 0);
    AddItem(entitlement);
}

// Reads one absence day of m_currentEmployee. As with fixed shifts, a missing date ends the method
// first, then the leave type is looked up, and only then is the minimum date tested.
void CRestoreBackup5::ReadAbsence()
{
    CDetachedItem absence(Require(m_currentEmployee->GetAbsences())->CreateItem());
    TakeId(absence.get(), kCounterAbsence);
    const ChildMap map = ReadChildElements();
    const std::uint32_t date = GetValueFromMap(map, u"D", DroppedWith(absence.get()));
    if (date < 2)
        return;
    qmt_data::ILeaveType* leaveType = FindOrDamaged(m_leaveTypes, GetValueFromMap(map, u"LID", 0, true),
                                                    u"Invalid leave type ID for absence.");
    if (IsBeforeMinimumDate(date))
        return;
    absence->SetDate(date);
    absence->SetLeaveType(leaveType);
    // This and the following three values are optional and fall back to 0, so a record with only a
    // date and a leave type is accepted.
    absence->SetTimeOfDay(GetValueFromMap(map, u"Iv", 0, false));
    absence->SetStartAt(GetValueFromMap(map, u"Start", 0, false));
    absence->SetEndAt(GetValueFromMap(map, u"End", 0, false));
    absence->SetPlanType(GetValueFromMap(map, u"Type", 0, false));
    AddItem(absence);
}

} // namespace qmt_backup
