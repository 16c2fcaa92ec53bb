/*
 * Describes the service's data types in constant tables and checks JSON items against them.
 * MakeTable joins the shared list of types with the references, dates and scopes kept here, and
 * membersOf adds the plain members, expanded from name patterns, as one sorted list per type.
 * memberFault looks each name of an incoming item up in that list and lets problemOf judge the
 * value by its member kind. readInteger, readId and referencedId turn JSON values into numbers,
 * with differing strictness. The tables by type are positional: row n - 1 belongs to type n. The
 * lists of membersOf and dataTypeByKey are built on first use and only read afterwards.
 */
#include "DataTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

namespace vm::server {

namespace {

using M = ReferenceMode;
using namespace type;

// The mode in each row decides in referencedId which values name an item. With Positive, 0 and
// below name nothing.
constexpr Reference kGroupRefs[] = {{"parent_group_id", Group, M::Positive, false, true}};
constexpr Reference kGroupAccessRefs[] = {{"group_id", Group, M::Always}};
constexpr Reference kEmployeeAccessRefs[] = {{"employee_id", Employee, M::Always}};
constexpr Reference kShiftRequirementRefs[] = {{"shift_type_id", ShiftType, M::Always}};
constexpr Reference kMembershipRefs[] = {{"group_id", Group, M::Always}};
// NonNegative rather than Positive: a leave type id of 0 counts as a reference here, and only
// values below 0 name nothing.
constexpr Reference kAbsenceRefs[] = {{"leave_type_id", LeaveType, M::NonNegative}};
// Shared by fixed shifts, modified shifts and shift cycle elements, so a change here alters the
// checks of three types. The workplace may be null, the shift type may not.
constexpr Reference kShiftRefs[] = {{"shift_type_id", ShiftType, M::Positive},
                                    {"workplace_id", Workplace, M::Nullable}};
constexpr Reference kCustomShiftRefs[] = {{"workplace_id", Workplace, M::Nullable}};
constexpr Reference kAssignmentRefs[] = {{"shift_cycle_id", ShiftCycle, M::Positive}};
constexpr Reference kEntitlementRefs[] = {{"leave_type_id", LeaveType, M::Positive}};
constexpr Reference kRestrictionRefs[] = {{"shift_type_id", ShiftType, M::Positive}};
constexpr Reference kWorkingTimeRefs[] = {{"working_time_model_id", WorkingTimeModel, M::Positive}};

// These name lists are shared by several rows of kExtras. A name given here becomes a member of
// kind Date in makeMembers and must not appear in the member patterns too, or the type would list
// it twice.
constexpr std::string_view kDate[] = {"date"};
constexpr std::string_view kStartEnd[] = {"start", "end"};
constexpr std::string_view kBirthday[] = {"birthday"};

// What the service adds to the shared list of data types: references, dated
// members, the scope that restricted collaborators see and whether a date may
// be null.
struct Extra
{
    // The spans own nothing. They point at the constant arrays above, which live as long as the
    // program.
    std::span<const Reference> references;
    std::span<const std::string_view> dates;
    Scope scope;
    // One flag covers all dates of a type: a membership may have a null start as well as a null
    // end. It cannot be set for one date alone.
    bool datesTakeNull = false;
};

// Rows are found by position only, and the names in the comments are not checked. A new data type
// needs its row at index type - 1; a row too few still compiles and leaves the last type with
// empty lists and a zero scope, and swapped rows give two types each other's rules.
constexpr Extra kExtras[kLastDataType] = {
    /* UserPermit */ {{}, {}, Scope::Collaborator},
    /* UserSetting */ {{}, {}, Scope::Collaborator},
    /* LeaveType */ {{}, {}, Scope::Schedule},
    /* ShiftType */ {{}, {}, Scope::Schedule},
    /* ShiftCycle */ {{}, {}, Scope::Schedule},
    /* Workplace */ {{}, {}, Scope::Schedule},
    /* SurchargeType */ {{}, kDate, Scope::Schedule, true},
    /* Holiday */ {{}, kDate, Scope::Schedule},
    /* Group */ {kGroupRefs, {}, Scope::Group},
    /* Employee */ {{}, kBirthday, Scope::Employee, true},
    /* WorkingTimeModel */ {{}, {}, Scope::Schedule},
    /* GroupAccess */ {kGroupAccessRefs, {}, Scope::Collaborator},
    /* EmployeeAccess */ {kEmployeeAccessRefs, {}, Scope::Collaborator},
    /* SpecialPeriod */ {{}, kStartEnd, Scope::Group},
    /* ShiftRequirement */ {kShiftRequirementRefs, {}, Scope::Group},
    /* SpecialShiftRequirement */ {kShiftRequirementRefs, kDate, Scope::Group},
    /* SpecialWeekdayRequirement */ {{}, kStartEnd, Scope::Group},
    /* LeaveBan */ {{}, kStartEnd, Scope::Group},
    /* Membership */ {kMembershipRefs, kStartEnd, Scope::Employee, true},
    /* Absence */ {kAbsenceRefs, kDate, Scope::Employee},
    /* FixedShift */ {kShiftRefs, kDate, Scope::Employee},
    /* ModifiedShift */ {kShiftRefs, kDate, Scope::Employee},
    /* CustomShift */ {kCustomShiftRefs, kDate, Scope::Employee},
    /* Note */ {{}, kDate, Scope::Employee},
    /* Booking */ {{}, kDate, Scope::Employee},
    /* Overtime */ {{}, kDate, Scope::Employee},
    /* ShiftCycleAssignment */ {kAssignmentRefs, kStartEnd, Scope::Employee},
    /* LeaveEntitlement */ {kEntitlementRefs, {}, Scope::Employee},
    /* ShiftTypeRestriction */ {kRestrictionRefs, {}, Scope::Employee},
    /* EmploymentPeriod */ {{}, kStartEnd, Scope::Employee, true},
    /* IndividualWorkingTime */ {kWorkingTimeRefs, kDate, Scope::Employee, true},
    /* ShiftCycleElement */ {kShiftRefs, {}, Scope::Schedule},
    /* ShiftCycleException */ {{}, kDate, Scope::Employee},
};

// Runs at compile time, so kTable is ready before any code runs and can be used from other static
// initialisers.
constexpr std::array<DataTypeInfo, kLastDataType> MakeTable()
{
    std::array<DataTypeInfo, kLastDataType> table{};
    // The loop ends when t has passed kLastDataType, so DataType must be able to hold that value
    // plus one.
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
        const auto& shared = qmt_data_types::Info(t);
        const auto& extra = kExtras[t - 1];
        // The values follow the member order of DataTypeInfo, and several neighbours have similar
        // types, so a reordering there has to be repeated here.
        table[std::size_t(t - 1)] = {
            t,           shared.key,  DataType(shared.parent), shared.parentMember, extra.references,
            extra.dates, extra.scope, extra.datesTakeNull};
    }
    return table;
}

constexpr std::array<DataTypeInfo, kLastDataType> kTable = MakeTable();

// The members of each type beside its dates, references and parent, which
// come from the table above. A name may hold placeholders, each of which
// stands for a list: {day} Monday to Sunday and holidays, {weekday} Monday to
// Sunday, {part} the three parts of a shift, {field} the eight custom fields,
// {phone} the two phone numbers.
struct MemberPattern
{
    std::string_view name;
    MemberKind kind;
    // Refers to JSON null only. Whether a member may be left out is a separate question, which
    // memberFault puts to Member::required().
    bool nullable = false;
};

using K = MemberKind;

// The order within these lists has no effect, since makeMembers sorts the finished names. What
// matters is that a name occurs once per type, counting dates, references and the parent: the
// search in memberFault stops at the first of two equal names and would ignore the second one's
// kind.
constexpr MemberPattern kUserPermitMembers[] = {
    {"categories", K::Categories},
    {"collaborator_id", K::Integer},
    {"create_employees", K::Flag},
    {"create_reports", K::Flag},
    {"delete_employees", K::Flag},
    {"description", K::Text},
    {"employee_master_data_visibility_restriction", K::Integer},
    {"open_group_window_restriction", K::Integer},
    {"open_settings_window", K::Flag},
    {"open_staff_administration_window", K::Flag},
    {"read_only_absences_display", K::Integer},
    {"rights", K::Rights},
    {"schedule_custom_shifts", K::Flag},
    {"schedule_overtimes", K::Flag},
    {"show_read_only_notes", K::Flag},
    {"staff_table_minimized", K::Flag},
    {"statistics_restriction", K::Integer},
    {"update_employee_master_data", K::Flag},
};
constexpr MemberPattern kUserSettingMembers[] = {
    {"collaborator_id", K::Integer}, {"key", K::Text}, {"value", K::Text}};
constexpr MemberPattern kLeaveTypeMembers[] = {
    {"bold_text", K::Flag},
    {"category", K::Integer},
    {"charge_hours", K::Number},
    {"charge_type", K::Integer},
    {"color_bar", K::Colour},
    {"color_bk", K::Colour},
    {"color_text", K::Colour},
    {"count_all", K::Flag},
    {"deduct_overtime_hours", K::Flag},
    {"default_entitlement_in_days", K::Number},
    {"entitled", K::Flag},
    {"entitlement_carry_over", K::Flag},
    {"hidden", K::Flag},
    {"name", K::Text},
    {"no_absence", K::Flag},
    {"position", K::Integer},
    {"short_name", K::Text},
    {"valid_days", K::DayFlags},
};
// Placeholders multiply: {day} gives 8 names and {part} gives 3, so "{day}_start_at_{part}" alone
// stands for 24 members. With 10 plain names, 8 hours, 8 part counts and two sets of 24 times,
// this list grows to 74 members.
constexpr MemberPattern kShiftTypeMembers[] = {
    {"bold_text", K::Flag},
    {"category", K::Integer},
    {"color_bar", K::Colour},
    {"color_bk", K::Colour},
    {"color_text", K::Colour},
    {"hidden", K::Flag},
    {"name", K::Text},
    {"no_surcharge", K::Flag},
    {"position", K::Integer},
    {"short_name", K::Text},
    {"{day}_actual_hours", K::Number},
    {"{day}_end_at_{part}", K::Time},
    {"{day}_part_count", K::Integer},
    {"{day}_start_at_{part}", K::Time},
};
constexpr MemberPattern kShiftCycleMembers[] = {{"hidden", K::Flag},
                                                {"length", K::Integer},
                                                {"name", K::Text},
                                                {"position", K::Integer},
                                                {"unit", K::Integer}};
constexpr MemberPattern kWorkplaceMembers[] = {
    {"hidden", K::Flag}, {"name", K::Text}, {"position", K::Integer}, {"short_name", K::Text}};
// "on_{weekday}" gives seven flags, on_monday to on_sunday. With {day} it would also admit
// on_holiday.
constexpr MemberPattern kSurchargeTypeMembers[] = {
    {"end_at", K::Time},       {"hidden", K::Flag},      {"holiday_rule", K::Integer}, {"name", K::Text},
    {"on_{weekday}", K::Flag}, {"position", K::Integer}, {"start_at", K::Time}};
constexpr MemberPattern kHolidayMembers[] = {{"name", K::Text}, {"time_of_day", K::Integer}};
constexpr MemberPattern kGroupMembers[] = {
    {"bold_text", K::Flag},
    {"color_name_bk", K::Colour},
    {"color_name_fg", K::Colour},
    {"color_schedule_bk", K::Colour},
    {"color_schedule_fg", K::Colour},
    {"description", K::Text},
    {"{day}_requirement", K::Integer},
    {"name", K::Text},
    {"position", K::Integer},
    {"short_name", K::Text},
};
// Birthday is not listed because it comes from the dates in kExtras, where it may be null. The
// texts here may be empty but not null.
constexpr MemberPattern kEmployeeMembers[] = {
    {"alias", K::Text},
    {"bold_text", K::Flag},
    {"color_name_bk", K::Colour},
    {"color_name_fg", K::Colour},
    {"color_schedule_bk", K::Colour},
    {"color_schedule_fg", K::Colour},
    {"custom_field_name_{field}", K::Text},
    {"custom_field_value_{field}", K::Text},
    {"email", K::Text},
    {"firstname", K::Text},
    {"function", K::Text},
    {"lastname", K::Text},
    {"note", K::Text},
    {"personnel_number", K::Text},
    {"phone_{phone}", K::Text},
    {"position", K::Integer},
    {"salutation", K::Text},
    {"sex", K::Integer},
    {"street", K::Text},
    {"town", K::Text},
    {"zip", K::Text},
};
// The hours by weekday are seven separate numbers, whereas workdays is a single text of eight
// flags, one position more than there are weekdays.
constexpr MemberPattern kWorkingTimeModelMembers[] = {
    {"basic_type", K::Integer},     {"daily_hours", K::Number}, {"hidden", K::Flag},
    {"monthly_hours", K::Number},   {"name", K::Text},          {"position", K::Integer},
    {"subtract_holidays", K::Flag}, {"total_hours", K::Number}, {"weekly_hours", K::Number},
    {"{weekday}_hours", K::Number}, {"workdays", K::DayFlags},
};
// Serves both group access and employee access. The id of the group or employee is added from the
// references of the type.
constexpr MemberPattern kAccessMembers[] = {{"collaborator_id", K::Integer}, {"permissions", K::Permission}};
constexpr MemberPattern kSpecialPeriodMembers[] = {{"color", K::Colour}, {"name", K::Text}};
// A null maximum is accepted, a null minimum is refused.
constexpr MemberPattern kShiftRequirementMembers[] = {
    {"maximum", K::Integer, true}, {"minimum", K::Integer}, {"weekday", K::Integer}};
constexpr MemberPattern kSpecialShiftRequirementMembers[] = {{"maximum", K::Integer, true},
                                                             {"minimum", K::Integer}};
constexpr MemberPattern kSpecialWeekdayRequirementMembers[] = {{"description", K::Text},
                                                               {"{day}_requirement", K::Integer}};
constexpr MemberPattern kLeaveBanMembers[] = {{"description", K::Text}, {"filter", K::Integer}};
constexpr MemberPattern kMembershipMembers[] = {{"rate", K::Integer}};
constexpr MemberPattern kAbsenceMembers[] = {
    {"end_at", K::Time}, {"plan_type", K::Integer}, {"start_at", K::Time}, {"time_of_day", K::Integer}};
// Shared by fixed shifts and shift cycle exceptions, so a member added for one would be accepted
// for the other as well.
constexpr MemberPattern kPlanTypeMembers[] = {{"plan_type", K::Integer}};
constexpr MemberPattern kModifiedShiftMembers[] = {{"actual_hours", K::Number},
                                                   {"end_at_{part}", K::Time},
                                                   {"part_count", K::Integer},
                                                   {"plan_type", K::Integer},
                                                   {"start_at_{part}", K::Time}};
constexpr MemberPattern kCustomShiftMembers[] = {
    {"actual_hours", K::Number}, {"bold_text", K::Flag},    {"color_bar", K::Colour},
    {"color_bk", K::Colour},     {"color_text", K::Colour}, {"end_at_{part}", K::Time},
    {"name", K::Text},           {"no_surcharge", K::Flag}, {"part_count", K::Integer},
    {"plan_type", K::Integer},   {"short_name", K::Text},   {"start_at_{part}", K::Time},
};
constexpr MemberPattern kNoteMembers[] = {{"text", K::Text}};
constexpr MemberPattern kBookingMembers[] = {
    {"account", K::Integer}, {"description", K::Text}, {"value", K::Number}};
constexpr MemberPattern kOvertimeMembers[] = {{"value", K::Number}};
constexpr MemberPattern kAssignmentMembers[] = {{"start_offset", K::Integer}};
constexpr MemberPattern kEntitlementMembers[] = {{"entitlement", K::Number},
                                                 {"in_days", K::Flag},
                                                 {"remaining_from_previous_year", K::Number},
                                                 {"year", K::Integer}};
constexpr MemberPattern kRestrictionMembers[] = {{"restriction", K::Integer}, {"weekday", K::Integer}};
constexpr MemberPattern kDescriptionMembers[] = {{"description", K::Text}};
constexpr MemberPattern kPositionMembers[] = {{"position", K::Integer}};

// Positional like kExtras, and both must follow the numbering of DataType. A row too few compiles
// and leaves an empty span, after which memberFault would skip the plain members of that type as
// unknown names.
constexpr std::span<const MemberPattern> kMemberPatterns[kLastDataType] = {
    /* UserPermit */ kUserPermitMembers,
    /* UserSetting */ kUserSettingMembers,
    /* LeaveType */ kLeaveTypeMembers,
    /* ShiftType */ kShiftTypeMembers,
    /* ShiftCycle */ kShiftCycleMembers,
    /* Workplace */ kWorkplaceMembers,
    /* SurchargeType */ kSurchargeTypeMembers,
    /* Holiday */ kHolidayMembers,
    /* Group */ kGroupMembers,
    /* Employee */ kEmployeeMembers,
    /* WorkingTimeModel */ kWorkingTimeModelMembers,
    /* GroupAccess */ kAccessMembers,
    /* EmployeeAccess */ kAccessMembers,
    /* SpecialPeriod */ kSpecialPeriodMembers,
    /* ShiftRequirement */ kShiftRequirementMembers,
    /* SpecialShiftRequirement */ kSpecialShiftRequirementMembers,
    /* SpecialWeekdayRequirement */ kSpecialWeekdayRequirementMembers,
    /* LeaveBan */ kLeaveBanMembers,
    /* Membership */ kMembershipMembers,
    /* Absence */ kAbsenceMembers,
    /* FixedShift */ kPlanTypeMembers,
    /* ModifiedShift */ kModifiedShiftMembers,
    /* CustomShift */ kCustomShiftMembers,
    /* Note */ kNoteMembers,
    /* Booking */ kBookingMembers,
    /* Overtime */ kOvertimeMembers,
    /* ShiftCycleAssignment */ kAssignmentMembers,
    /* LeaveEntitlement */ kEntitlementMembers,
    /* ShiftTypeRestriction */ kRestrictionMembers,
    /* EmploymentPeriod */ kDescriptionMembers,
    /* IndividualWorkingTime */ kDescriptionMembers,
    /* ShiftCycleElement */ kPositionMembers,
    /* ShiftCycleException */ kPlanTypeMembers,
};

// Adds the names that `name` stands for, its placeholders replaced.
void expandName(std::string name, MemberKind kind, bool nullable, std::vector<Member>& members)
{
    // The braces belong to the keys, which keeps "{day}" from matching inside "{weekday}". A
    // placeholder missing from this list would stay in the member name as written.
    static const std::map<std::string_view, std::vector<std::string_view>> kLists = {
        {"{day}", {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "holiday"}},
        {"{weekday}", {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}},
        {"{part}", {"0", "1", "2"}},
        {"{field}", {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {"{phone}", {"0", "1"}},
    };
    for (const auto& [placeholder, values] : kLists) {
        const auto at = name.find(placeholder);
        if (at == std::string::npos)
            continue;
        // Each value starts from a fresh copy of the name, because replacing in place would
        // destroy the placeholder for the next value.
        for (const auto value : values)
            expandName(std::string(name).replace(at, placeholder.size(), value), kind, nullable, members);
        // Leaves after the first placeholder found. The recursive calls have dealt with the
        // others, and going on would store the name again in its unexpanded form.
        return;
    }
    // The range stays null here and is filled in by makeMembers once all names of the type are
    // known.
    members.push_back({std::move(name), kind, nullable, nullptr});
}

// Collects the members of one type from four sources: patterns, dates, references and the parent.
// It relies on dataType and not on membersOf, whose static list is still being built while this
// runs.
std::vector<Member> makeMembers(DataType type)
{
    const auto& info = dataType(type);
    std::vector<Member> members;
    for (const auto& pattern : kMemberPatterns[type - 1])
        expandName(std::string(pattern.name), pattern.kind, pattern.nullable, members);
    for (const auto date : info.dates)
        members.push_back({std::string(date), MemberKind::Date, info.datesTakeNull, nullptr});
    // A reference takes null either through its mode or through takesNull. The second lets a
    // member accept null although its mode is, say, Positive; referencedId then reads that null as
    // no reference.
    for (const auto& reference : info.references)
        members.push_back({std::string(reference.member), MemberKind::Id,
                           reference.mode == ReferenceMode::Nullable || reference.takesNull, nullptr});
    // A parent of 0 means that the type has none. The parent id never takes null.
    if (info.parent)
        members.push_back({std::string(info.parentMember), MemberKind::Id, false, nullptr});
    // Looked up by the final name, so it has to follow the expansion: a range may belong to one
    // expanded member and not to its siblings. A null range means that only the limits of the kind
    // apply.
    for (auto& member : members)
        member.range = qmt_data_bounds::Find(type, member.name);
    // memberFault finds names by binary search with the same comparison. Without this order it
    // would miss members and let their values pass unchecked.
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.name < b.name; });
    return members;
}

// What a member of `kind` must hold, as a refusal says it.
std::string expected(MemberKind kind, const qmt_data_bounds::Range* range = nullptr)
{
    // A range replaces the wording of the kind, so the refusal names the narrower limits that the
    // value has to meet.
    if (range != nullptr)
        return "a whole number from " + std::to_string(range->least) + " to " + std::to_string(range->most) +
               " (a number, or a text of one)";
    switch (kind) {
    case MemberKind::Integer:
        return "a whole number from -2147483648 to 2147483647 (a number, or a text of one)";
    case MemberKind::Number:
        return "a finite number (a number, or a text of one such as \"7.5\")";
    case MemberKind::Flag:
        return "true or false";
    case MemberKind::Text:
        return "a text of at most 65536 bytes";
    case MemberKind::Date:
        return "a date (YYYY-MM-DD)";
    case MemberKind::Time:
        return "a time of day (HH:MM)";
    case MemberKind::Colour:
        return "a colour (RRGGBB)";
    case MemberKind::Id:
        return "an item id (a whole number from -2147483648 to 2147483647)";
    case MemberKind::Permission:
        return "\"none\", \"read-only\" or \"read-and-write\"";
    case MemberKind::Rights:
        return "\"full\", \"read-only\" or \"restricted\"";
    case MemberKind::Categories:
        return "1 to 20 ASCII characters (\"0\" for a category not granted)";
    case MemberKind::DayFlags:
        return "8 ASCII characters (\"0\" for a day not set)";
    }
    return "";
}

// The JSON kind of `value`, as a refusal names it.
std::string_view jsonKind(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a flag";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "a number";
    case nlohmann::json::value_t::string:
        return "a text";
    case nlohmann::json::value_t::array:
        return "a list";
    default:
        return "an object";
    }
}

// The upper end is the first value that no longer fits, and is compared with "less than". Both
// limits are exact as a double and as a 64-bit integer, so one pair serves all three branches of
// isInt32Number.
constexpr double kInt32Low = -2147483648.0;
constexpr double kInt32End = 2147483648.0;

// A number within 32 bits once its fraction is cut; `whole` also refuses a
// fraction.
bool isInt32Number(const nlohmann::json& value, bool whole)
{
    // Must come before the signed test, because is_number_integer is true for unsigned numbers
    // too. Read as signed, 18446744073709551615 would turn into -1 and pass.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() < std::uint64_t(kInt32End);
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::int64_t(kInt32Low) && number < std::int64_t(kInt32End);
    }
    // The value has to be a number by now, since get<double> throws for a text or a list.
    // problemOf makes sure of that before it calls.
    const double number = value.get<double>();
    if (!std::isfinite(number) || (whole && std::trunc(number) != number))
        return false;
    // Compares after cutting the fraction, so 2147483647.9 passes as 2147483647 and -2147483648.5
    // as -2147483648, while 2147483648.0 is refused.
    return std::trunc(number) >= kInt32Low && std::trunc(number) < kInt32End;
}

// A text that is one whole number within 32 bits: a sign and digits.
bool isInt32Text(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    // Ten digits are enough for 32 bits and can never overflow the 64-bit magnitude below, which
    // is why the result of from_chars needs no check. A lone sign is empty by now and refused.
    // Leading zeros count as digits, so a text of eleven zeros is refused too.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int64_t magnitude = 0;
    std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The negative side reaches one further: "-2147483648" passes because 2147483648 is less than
    // 2147483649, while the same digits without the minus are refused.
    return magnitude < std::int64_t(kInt32End) + (negative ? 1 : 0);
}

// A text that is one finite number, read whole in its C form.
bool isNumberText(std::string_view text)
{
    double number = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end pointer refuses trailing characters, as in "7.5h", and the finite test refuses "inf"
    // and "nan", which from_chars reads without error. An empty text, a leading space and a
    // leading plus fail with an error code, as does a number too large for a double.
    return read.ec == std::errc() && read.ptr == text.data() + text.size() && std::isfinite(number);
}

bool isTimeOfDay(std::string_view text)
{
    // H:MM, HH:MM or HH:MM:SS.
    const auto two = [&](std::size_t at, int below) {
        // Checks the length before it reads, then takes two digits as a number below the given
        // end: "23" passes for hours and "24" does not. The cast is needed because isdigit is
        // undefined for negative char values.
        return at + 2 <= text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
               std::isdigit(static_cast<unsigned char>(text[at + 1])) &&
               (text[at] - '0') * 10 + (text[at + 1] - '0') < below;
    };
    // Only a one-digit hour gives four characters, as in "9:05", and any such hour is below 24.
    if (text.size() == 4)
        return std::isdigit(static_cast<unsigned char>(text[0])) && text[1] == ':' && two(2, 60);
    if (text.size() != 5 && text.size() != 8)
        return false;
    // The lengths tested above make the direct reads of text[2] and text[5] valid. Midnight at the
    // end of a day, "24:00", is refused, and so is a leap second, "23:59:60".
    return two(0, 24) && text[2] == ':' && two(3, 60) && (text.size() == 5 || (text[5] == ':' && two(6, 60)));
}

bool isColour(std::string_view text)
{
    // Six hex digits in either case, without a leading "#".
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// One flag a character: ASCII only, so that the service (which reads bytes)
// and the client (which reads UTF-16 units) count the same positions.
bool isFlagText(std::string_view text, std::size_t least, std::size_t most)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as less than 0x80.
    return text.size() >= least && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether `text` is one of the texts of `kind`, which holds texts.
bool takesText(MemberKind kind, std::string_view text)
{
    switch (kind) {
    case MemberKind::Integer:
    case MemberKind::Id:
        return isInt32Text(text);
    case MemberKind::Number:
        return isNumberText(text);
    case MemberKind::Text:
        return text.size() <= kMaxTextBytes;
    case MemberKind::Date:
        return isCalendarDate(text);
    case MemberKind::Time:
        return isTimeOfDay(text);
    case MemberKind::Colour:
        return isColour(text);
    case MemberKind::Permission:
        return text == "none" || text == "read-only" || text == "read-and-write";
    case MemberKind::Rights:
        return text == "full" || text == "read-only" || text == "restricted";
    case MemberKind::Categories:
        return isFlagText(text, 1, 20);
    case MemberKind::DayFlags:
        return isFlagText(text, 8, 8);
    // A flag has no text form, so "true" in quotes is refused. problemOf settles flags before it
    // gets here.
    case MemberKind::Flag:
        break;
    }
    return false;
}

// Why `value` is no value of `member`; nullopt when it is one.
std::optional<std::string> problemOf(const Member& member, const nlohmann::json& value)
{
    // The sentence has no subject, because the member name travels separately in MemberFault.
    const auto refuse = [&](std::string_view found) {
        return "must be " + expected(member.kind, member.range) + ", not " + std::string(found) + ".";
    };
    // A value of the member's kind that its range does not hold, read as the
    // client reads it (a fraction cut, a text as its number).
    const auto outOfRange = [&] {
        // Meant for values that already passed the check of their kind, so readInteger has a
        // number to give. With a range of 0 to 2, the number 2.9 is cut to 2 and holds, while 3.1
        // becomes 3 and does not.
        return member.range != nullptr && !member.range->Holds(readInteger(value).value_or(0));
    };
    // Null is settled before the kinds, since it depends on the member alone.
    if (value.is_null())
        return member.nullable ? std::nullopt : std::optional(refuse("null"));
    switch (member.kind) {
    case MemberKind::Integer:
    case MemberKind::Id:
        if (value.is_number()) {
            // Ids must be whole, whereas an Integer member accepts 7.5 and has it judged as 7.
            const bool id = member.kind == MemberKind::Id;
            if (isInt32Number(value, id))
                return outOfRange() ? std::optional(refuse("a number out of that range")) : std::nullopt;
            const double number = value.get<double>();
            // Chooses the reason for the refusal: an id of 7.5 is told about its fraction, an id
            // of 3000000000 about the range. An Integer member only ever gets the second.
            return refuse(id && value.is_number_float() && std::trunc(number) != number
                              ? "a number with a fraction"
                              : "a number out of that range");
        }
        // Anything but a number goes on to the text checks below, because numeric members also
        // accept a text such as "12".
        break;
    case MemberKind::Number:
        if (value.is_number())
            return std::isfinite(value.get<double>()) ? std::nullopt
                                                      : std::optional(refuse("an infinite number"));
        break;
    case MemberKind::Flag:
        return value.is_boolean() ? std::nullopt : std::optional(refuse(jsonKind(value)));
    default:
        break;
    }
    if (!value.is_string())
        return refuse(jsonKind(value));
    const auto& text = value.get_ref<const std::string&>();
    if (takesText(member.kind, text))
        return outOfRange() ? std::optional(refuse("a text of a number out of that range")) : std::nullopt;
    // Size is the only rule for a plain text, so the refusal states the size found. The text
    // itself is not repeated in any of these refusals.
    if (member.kind == MemberKind::Text)
        return refuse("a text of " + std::to_string(text.size()) + " bytes");
    return refuse(member.kind == MemberKind::Integer || member.kind == MemberKind::Id ||
                          member.kind == MemberKind::Number
                      ? "a text that is not one such number"
                      : "another text");
}

} // namespace

const DataTypeInfo& dataType(DataType type)
{
    // Types start at 1. A type of 0 wraps to a huge index, so it makes at() throw
    // std::out_of_range, just like a type past the last one.
    return kTable.at(static_cast<std::size_t>(type - 1));
}

std::optional<DataType> dataTypeByKey(std::string_view key)
{
    // Built once, on the first call, and the initialisation of a local static is thread-safe. The
    // map holds views of the keys, not copies, and if two types shared a key the first would win.
    static const auto byKey = [] {
        std::unordered_map<std::string_view, DataType> map;
        for (const auto& info : kTable)
            map.emplace(info.key, info.type);
        return map;
    }();
    auto found = byKey.find(key);
    if (found == byKey.end())
        return std::nullopt;
    return found->second;
}

// The lenient reader: it cuts fractions, takes flags as 1 or 0 and reads the number at the start
// of a text. Only null, lists, objects and floats that are infinite or too large give no value.
// Use readId where a malformed value must be noticed.
std::optional<long long> readInteger(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 9.0e18 lies just below the limit of a 64-bit integer, about 9.22e18. Casting a float
        // beyond that limit is undefined behaviour.
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
            return std::nullopt;
        return static_cast<long long>(std::trunc(number));
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // strtoll stops at the first character that does not fit, so "12abc" gives 12, and "abc" or an
    // empty text gives 0 rather than nothing.
    if (value.is_string())
        return std::strtoll(value.get_ref<const std::string&>().c_str(), nullptr, 10);
    return std::nullopt;
}

// The strict counterpart of readInteger: a fraction, a flag or a text with anything after the
// number gives nothing, so 7.0 is read as 7 but 7.5 and "7x" are refused.
std::optional<long long> readId(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18 || std::trunc(number) != number)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // The empty text has to go first, because back() below is undefined for it.
        if (text.empty() || text.size() > 19)
            return std::nullopt;
        char* end = nullptr;
        const long long number = std::strtoll(text.c_str(), &end, 10);
        // The number must reach the real end of the string. Comparing with size() also refuses a
        // text with a zero byte inside, where strtoll would stop early.
        if (end != text.c_str() + text.size() || !(std::isdigit(static_cast<unsigned char>(text.back()))))
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

bool isCalendarDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // Checks the eight digit positions first, so that the stoi calls below cannot throw or accept
    // a sign or a space.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    const int year = std::stoi(std::string(text.substr(0, 4)));
    const int month = std::stoi(std::string(text.substr(5, 2)));
    const int day = std::stoi(std::string(text.substr(8, 2)));
    // The month must be known to be 1 to 12 before it is used as an index into kDays. Year 0000 is
    // refused.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gains a day in leap years: 2000 and 2024 are leap years, 1900 is not. "2023-02-29"
    // fails because 29 is more than 28 + 0.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::span<const Member> membersOf(DataType type)
{
    // The lists of all types are built together on the first call and never change, so the
    // returned span stays valid for the rest of the program. An unknown type makes at() below
    // throw.
    static const auto members = [] {
        std::array<std::vector<Member>, kLastDataType> all;
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
            all[std::size_t(t - 1)] = makeMembers(t);
        return all;
    }();
    return members.at(static_cast<std::size_t>(type - 1));
}

// Returns the first fault only; nullopt means that none was found. With `whole` set, missing
// required members are reported before any bad value; without it, an item may carry just some of
// its members, as long as those present are valid.
std::optional<MemberFault> memberFault(DataType type, const nlohmann::json& item, bool whole)
{
    const auto members = membersOf(type);
    if (whole)
        for (const auto& member : members)
            if (member.required() && !item.contains(member.name))
                return MemberFault{member.name, "is missing; it must be " + expected(member.kind) + "."};
    for (const auto& [name, value] : item.items()) {
        // Finds the first member not below the name, which is the member itself or the place where
        // it would stand, hence the second comparison of the name.
        const auto found = std::lower_bound(
            members.begin(), members.end(), name,
            [](const Member& member, const std::string& name) { return member.name < name; });
        // Names the type does not know are passed over, not refused, so a caller cannot take a
        // result without fault as proof that the item holds known members only.
        if (found == members.end() || found->name != name)
            continue;
        if (auto problem = problemOf(*found, value))
            return MemberFault{found->name, std::move(*problem)};
    }
    return std::nullopt;
}

// Tells which item a value refers to, or nullopt for none. A value of 0 is no reference under
// Positive but is id 0 under the other modes; -1 is refused by Positive and NonNegative and
// returned as -1 by Nullable and Always.
std::optional<long long> referencedId(const Reference& reference, const nlohmann::json& value)
{
    // Null is handled apart from unreadable values, as only Always turns it into id 0. For the
    // other modes it means no reference.
    if (value.is_null())
        return reference.mode == ReferenceMode::Always ? std::optional<long long>(0) : std::nullopt;
    // Reads leniently, so "12" and 12.7 both refer to item 12. Strict checking of ids is left to
    // problemOf.
    auto id = readInteger(value);
    switch (reference.mode) {
    case ReferenceMode::Positive:
        if (!id || *id <= 0)
            return std::nullopt;
        return id;
    case ReferenceMode::NonNegative:
        if (!id || *id < 0)
            return std::nullopt;
        return id;
    case ReferenceMode::Nullable:
    case ReferenceMode::Always:
        // A value that cannot be read, such as a list, counts as id 0 here, whereas the two modes
        // above treat it as no reference.
        return id.value_or(0);
    }
    return std::nullopt;
}

} // namespace vm::server
