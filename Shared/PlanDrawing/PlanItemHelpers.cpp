/*
 * Orders schedule items, collects an employee's entries for a date range and builds the display
 * name of a set of groups. CompareScheduleItems settles date and shift against absence, then hands
 * equal cases to CompareShiftItems or CompareAbsenceItems, which go down a chain of keys until one
 * differs. The range functions append to the caller's list and return its whole length, not the
 * number added. Holidays and settings are read from the plan services on each call, so nothing is
 * cached here.
 */
#include "PlanItemHelpers.h"

#include "PlanServices.h"
#include "PlanSettings.h"

#include <GroupDisplay.h>
#include <InsertTemplate.h>
#include <MessageBox.h>
#include <Questions.h>
#include <StringToolkit.h>
#include <Time.h>
#include <algorithm>
#include <qmt_data.h>
#include <set>
#include <tuple>

namespace qmt_plan {
namespace {

using namespace settings_detail;

// Whole day before half days and time ranges: (-1, 1440), (0, 720),
// (720, 1440), (start, end).
std::pair<int, int> AbsenceWindow(qmt_data::IAbsence* absence)
{
    // An item without an absence record sorts like a whole day. The start of -1 puts whole days
    // ahead of a first half, which starts at 0.
    if (absence == nullptr)
        return {-1, 1440};
    switch (absence->GetTimeOfDay()) {
    case qmt_data::FirstHalf:
        return {0, 720};
    case qmt_data::SecondHalf:
        return {720, 1440};
    case qmt_data::TimeRange:
        return {absence->GetStartAt(), absence->GetEndAt()};
    default:
        return {-1, 1440};
    }
}

// Ids of different kinds may coincide, so the result separates two items only once their kinds are
// known to be equal.
std::int32_t UnderlyingId(qmt_data::IScheduleItem* item)
{
    if (auto* fixed = item->GetFixedShift())
        return fixed->GetID();
    if (auto* modified = item->GetModifiedShift())
        return modified->GetID();
    if (auto* custom = item->GetCustomShift())
        return custom->GetID();
    if (auto* element = item->GetShiftCycleElement())
        return element->GetID();
    return 0;
}

std::u16string_view Text(const char16_t* text)
{
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// Each key is compared only when all earlier ones are equal, and each test returns as soon as the
// values differ. Keep this shape when adding a key: returning true for equal items would break the
// strict weak order that std::sort needs.
bool CompareShiftItems(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b)
{
    const int startA = GetScheduleItemStartTime(a), startB = GetScheduleItemStartTime(b);
    if (startA != startB)
        return startA < startB;
    const bool customA = a->IsCustomShift(), customB = b->IsCustomShift();
    // When exactly one of the two is custom, customA is true just when a is that one, so the
    // custom item comes first. The modified test below works the same way.
    if (customA != customB)
        return customA;
    const bool modifiedA = a->IsModifiedShift(), modifiedB = b->IsModifiedShift();
    if (modifiedA != modifiedB)
        return modifiedA;
    // Both flags are equal by now, so this skips the shift-type position only for two custom
    // items. A missing type counts as position 0.
    if (!customA && !customB) {
        qmt_data::IShiftType* typeA = a->GetShiftType();
        qmt_data::IShiftType* typeB = b->GetShiftType();
        const int positionA = typeA != nullptr ? typeA->GetPosition() : 0;
        const int positionB = typeB != nullptr ? typeB->GetPosition() : 0;
        if (positionA != positionB)
            return positionA < positionB;
    }
    const int names = Text(a->GetShortName()).compare(Text(b->GetShortName()));
    if (names != 0)
        return names < 0;
    // The kind must be compared before the id, since UnderlyingId takes its number from a
    // different object for each kind.
    if (a->GetKind() != b->GetKind())
        return a->GetKind() < b->GetKind();
    return UnderlyingId(a) < UnderlyingId(b);
}

bool CompareAbsenceItems(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b)
{
    qmt_data::IAbsence* absenceA = a->GetAbsence();
    qmt_data::IAbsence* absenceB = b->GetAbsence();
    // Pairs compare by start, then by end: a time range of (0, 600) comes before a first half (0,
    // 720), and that before a range of (0, 800).
    const auto windowA = AbsenceWindow(absenceA), windowB = AbsenceWindow(absenceB);
    if (windowA != windowB)
        return windowA < windowB;
    qmt_data::ILeaveType* typeA = absenceA != nullptr ? absenceA->GetLeaveType() : nullptr;
    qmt_data::ILeaveType* typeB = absenceB != nullptr ? absenceB->GetLeaveType() : nullptr;
    const int positionA = typeA != nullptr ? typeA->GetPosition() : 0;
    const int positionB = typeB != nullptr ? typeB->GetPosition() : 0;
    if (positionA != positionB)
        return positionA < positionB;
    const int names = Text(typeA != nullptr ? typeA->GetShortName() : nullptr)
                          .compare(Text(typeB != nullptr ? typeB->GetShortName() : nullptr));
    if (names != 0)
        return names < 0;
    return (absenceA != nullptr ? absenceA->GetID() : 0) < (absenceB != nullptr ? absenceB->GetID() : 0);
}

} // namespace

std::u16string FormatTimeOfDay(std::int32_t minutes, std::u16string_view format)
{
    qmt_date_time::TTime time;
    // The remainder of a negative number is negative in C++, hence the added day and the second
    // modulo. -30 becomes 1410, which is 23:30, and 1500 becomes 60, which is 01:00.
    time.minutes = ((minutes % 1440) + 1440) % 1440;
    time.empty = false;
    const std::u16string letters(format);
    return time.Format(letters.empty() ? nullptr : letters.c_str());
}

std::vector<std::int32_t> ParseNumberList(std::u16string_view text)
{
    std::vector<std::int32_t> numbers;
    if (text.empty())
        return numbers;
    std::size_t start = 0;
    // The test is <= so that an empty piece after a trailing comma still counts: "5,,7," gives 5,
    // 0, 7, 0. After the last piece, start is size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(u',', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        numbers.push_back(stk::LeadingInt32(text.substr(start, end - start)));
        start = end + 1;
    }
    return numbers;
}

// Without a data object no date counts as a holiday, and the weekday is returned.
int GetDayClass(std::uint32_t date)
{
    qmt_data::IData* data = GetPlanServices().data;
    if (data != nullptr && data->IsHoliday(date))
        return 7;
    return GetWeekdayOf(date);
}

// A custom or modified shift brings its own start time. Otherwise the shift type supplies it for
// the day class of the item's date, so the same type can start at another time on a holiday. An
// item with none of the three yields 0.
int GetScheduleItemStartTime(qmt_data::IScheduleItem* item)
{
    if (auto* custom = item->GetCustomShift())
        return custom->GetStartAt(0);
    if (auto* modified = item->GetModifiedShift())
        return modified->GetStartAt(0);
    if (auto* shiftType = item->GetShiftType())
        return shiftType->GetStartAt(GetDayClass(item->GetDate()), 0);
    return 0;
}

bool CompareScheduleItems(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b)
{
    if (a->GetDate() != b->GetDate())
        return a->GetDate() < b->GetDate();
    const bool absenceA = a->IsAbsence(), absenceB = b->IsAbsence();
    // When only one is an absence, absenceB is true exactly when a is the shift, which puts the
    // shift first.
    if (absenceA != absenceB)
        return absenceB;
    return absenceA ? CompareAbsenceItems(a, b) : CompareShiftItems(a, b);
}

std::size_t AppendEmployeeItemsInRange(std::vector<qmt_data::INote*>& list, qmt_data::IEmployee* employee,
                                       std::uint32_t first, std::uint32_t last, bool onlyIfWritable)
{
    if (employee == nullptr || first > last || employee->GetNotes() == nullptr)
        return list.size();
    if (onlyIfWritable && employee->GetAccessLevel() != qmt_data::AccessReadWrite)
        return list.size();
    qmt_data::INotes* notes = employee->GetNotes();
    // The count sizes the buffer that the second call fills, and resize then cuts it to the number
    // reported. Working in a separate vector leaves the entries already in the caller's list
    // untouched.
    std::vector<qmt_data::INote*> found(notes->GetCountInEmployment(first, last));
    found.resize(notes->GetItemsInEmployment(found.data(), first, last));
    list.insert(list.end(), found.begin(), found.end());
    return list.size();
}

std::size_t AppendEmployeeOvertimesInRange(std::vector<qmt_data::IOvertime*>& list,
                                           qmt_data::IEmployee* employee, std::uint32_t first,
                                           std::uint32_t last)
{
    if (employee == nullptr || first > last || employee->GetOvertimes() == nullptr)
        return list.size();
    qmt_data::IOvertimes* overtimes = employee->GetOvertimes();
    std::vector<qmt_data::IOvertime*> found(overtimes->GetCountInEmployment(first, last));
    found.resize(overtimes->GetItemsInEmployment(found.data(), first, last));
    list.insert(list.end(), found.begin(), found.end());
    return list.size();
}

std::size_t GetEmployeeLeaveBansInRange(std::vector<qmt_data::ILeaveBan*>& list,
                                        qmt_data::IEmployee* employee, std::uint32_t first,
                                        std::uint32_t last)
{
    if (employee == nullptr || first > last || employee->GetEmploymentPeriods() == nullptr)
        return list.size();
    qmt_data::IEmploymentPeriods* periods = employee->GetEmploymentPeriods();
    const std::uint32_t count = periods->GetIntervalCount(first, last);
    std::vector<std::uint32_t> starts(count), ends(count);
    const std::uint32_t intervals = periods->GetIntervals(starts.data(), ends.data(), first, last);
    // Seeded with the caller's list, so a ban already there is not added again. The set also
    // catches a ban that touches two employment intervals; the list itself keeps the order of
    // discovery.
    std::set<qmt_data::ILeaveBan*> seen(list.begin(), list.end());
    // The arrays hold only count entries, so the loop is bounded by that as well as by the
    // reported number.
    for (std::uint32_t i = 0; i < intervals && i < count; ++i) {
        std::vector<qmt_data::ILeaveBan*> bans(employee->GetLeaveBanCount(starts[i], ends[i]));
        bans.resize(employee->GetLeaveBans(bans.data(), starts[i], ends[i]));
        for (qmt_data::ILeaveBan* ban : bans)
            if (seen.insert(ban).second)
                list.push_back(ban);
    }
    return list.size();
}

std::size_t GetRowEmployees(std::vector<qmt_data::IEmployee*>& list, const RowReference& row)
{
    // The group wins when both pointers are set; a row with neither adds nothing.
    if (row.group != nullptr) {
        std::vector<qmt_data::IEmployee*> members(row.group->GetAllMemberCount());
        members.resize(row.group->GetAllMembers(members.data()));
        list.insert(list.end(), members.begin(), members.end());
    } else if (row.employee != nullptr) {
        list.push_back(row.employee);
    }
    return list.size();
}

bool AskQuestion(int stringId)
{
    return qmt_platform::AskQuestion(stringId);
}

std::size_t SortGroupsByHierarchy(std::vector<qmt_data::IGroup*>& groups)
{
    // The toolkit keeps the one walk over the group tree in display order.
    return qmt_toolkit::SortGroupsInTreeOrder(groups);
}

// With the default settings, groups A and B give "A, B" as a union and "[A, B]" as an
// intersection. A single group is shown bare in either mode.
std::u16string GetGroupsDisplayName(const std::vector<qmt_data::IGroup*>& groups, bool groupsUnion)
{
    if (groups.empty())
        return {};
    qmt_settings::ISettings* settings = GetPlanServices().settings;
    const std::u16string unionSeparator = ReadString(settings, "GroupsUnionSeparator", u", ");
    const std::u16string intersectionSeparator = ReadString(settings, "GroupsIntersectionSeparator", u", ");
    const std::u16string unionBrackets = ReadString(settings, "GroupsUnionBrackets", u"");
    const std::u16string intersectionBrackets = ReadString(settings, "GroupsIntersectionBrackets", u"[%s]");

    // Sorting works in place, so a copy keeps the caller's order intact.
    std::vector<qmt_data::IGroup*> sorted = groups;
    SortGroupsByHierarchy(sorted);
    std::u16string joined;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0)
            joined += groupsUnion ? unionSeparator : intersectionSeparator;
        // A null group or name adds empty text, but its separator remains.
        joined += Text(sorted[i] != nullptr ? sorted[i]->GetName() : nullptr);
    }
    const std::u16string& brackets = groupsUnion ? unionBrackets : intersectionBrackets;
    // An empty brackets setting means no template at all, so the joined names are returned as they
    // are.
    if (sorted.size() < 2 || brackets.empty())
        return joined;
    return qmt_toolkit::ExpandPrintfTemplateOr(brackets, groupsUnion ? u"%s" : u"[%s]", {joined});
}

} // namespace qmt_plan
