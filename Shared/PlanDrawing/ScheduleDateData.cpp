/*
 * Gathers what a plan can show for one employee or group, as one record per date of a range. Both
 * CreateRange methods first append blank records and then place the data module's answers into
 * them by date, at index base + (date - first), where base is the vector's size on entry. The
 * helpers share that index rule, so records must not be inserted, removed or reordered while a
 * range is being filled. Schedule items carry a reference that the record's destructor gives back;
 * the other pointers are borrowed. The remaining functions decide what the current user may see
 * and when two schedule items count as the same.
 */
#include "ScheduleDateData.h"

#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "ScheduleItemHelpers.h"

#include <DayNumber.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <qmt_data.h>
#include <qmt_filters.h>
#include <string>

namespace qmt_plan {
namespace {

// Hours are doubles, so sums that should match can differ in their last digits; anything below a
// millionth of an hour counts as equal.
constexpr double kHoursEpsilon = 1e-6;

// Null when there is no data object or no user; the callers then show less rather than more.
qmt_data::IUserPermit* CurrentUser()
{
    qmt_data::IData* data = GetPlanServices().data;
    return data != nullptr ? data->GetCurrentUser() : nullptr;
}

// The record of a date, or null (and a log line) for a date outside the
// range: the data module answers only dates of the range, so such an item
// means inconsistent data, which must not take the paint down.
template <class Record>
Record* RecordOf(std::vector<std::unique_ptr<Record>>& records, std::size_t base, std::uint32_t first,
                 std::uint32_t last, std::uint32_t date, const char16_t* what)
{
    // Checked before the subtraction below, which is unsigned and would wrap to a huge index for a
    // date before first.
    if (date < first || date > last) {
        std::u16string line = u"Plan drawing: skipped ";
        line.append(what);
        line.append(u" dated outside the requested range");
        LogPlanMessage(line);
        return nullptr;
    }
    return records[base + (date - first)].get();
}

// Appends an item covering [start, end] (end 0: open) to every record of the
// range that it meets.
template <class Record, class Item>
void Distribute(std::vector<std::unique_ptr<Record>>& records, std::size_t base, std::uint32_t first,
                std::uint32_t last, Item* item, std::uint32_t start, std::uint32_t end,
                std::vector<Item*> Record::*member)
{
    if ((end != 0 && end < first) || start > last)
        return;
    // Clips the item to the range: for dates 100 to 106, an item from 98 to 102 goes to offsets 0
    // to 2, and one from 98 with end 0 goes to offsets 0 to 6.
    const std::uint32_t from = std::max(start, first);
    const std::uint32_t to = end == 0 ? last : std::min(end, last);
    for (std::uint32_t date = from; date <= to; ++date)
        ((*records[base + (date - first)]).*member).push_back(item);
}

// Asks for the count, lets the module fill an array of that size and keeps the smaller of the two
// numbers: 5 announced and 3 delivered leaves 3, while a reported 7 leaves 5 instead of adding
// null entries. Nothing is released here, so it suits borrowed objects.
template <class Item, class Count, class Fill> std::vector<Item*> Fetch(Count count, Fill fetch)
{
    std::vector<Item*> items(count());
    items.resize(std::min<std::size_t>(items.size(), fetch(items.data())));
    return items;
}

std::vector<qmt_data::IHoliday*> HolidaysInRange(std::uint32_t first, std::uint32_t last)
{
    qmt_data::IData* data = GetPlanServices().data;
    qmt_data::IHolidays* holidays = data != nullptr ? data->GetHolidays() : nullptr;
    if (holidays == nullptr)
        return {};
    return Fetch<qmt_data::IHoliday>(
        [&] { return holidays->GetCountInRange(first, last); },
        [&](qmt_data::IHoliday** out) { return holidays->GetItemsInRange(out, first, last); });
}

// With groupsUnion one matching group is enough, otherwise the employee must belong to all of
// them. Someone in the first of two groups is a member for the union but not for the intersection.
// An empty selection gives false in both modes.
bool IsMember(qmt_data::IEmployee* employee, const CEmployeeScheduleDateData::GroupSet& groups,
              bool groupsUnion, std::uint32_t date)
{
    qmt_data::IMemberships* memberships = employee->GetMemberships();
    if (groups.empty() || memberships == nullptr)
        return false;
    for (qmt_data::IGroup* group : groups) {
        const bool member = memberships->IsMemberOn(group, date);
        if (groupsUnion && member)
            return true;
        if (!groupsUnion && !member)
            return false;
    }
    // Reached when no group decided the matter: the union found no match, the intersection found
    // no gap.
    return !groupsUnion;
}

// All kinds of items of one day, sorted so that two plans can be compared position by position.
// The caller has to release every item returned.
std::vector<qmt_data::IScheduleItem*> ItemsOfDay(qmt_data::IEmployee* employee, std::uint32_t date,
                                                 std::int32_t planType)
{
    std::vector<qmt_data::IScheduleItem*> items(
        employee->GetScheduleItemCount(date, date, planType, kKindEverything));
    items.resize(employee->GetScheduleItems(items.data(), date, date, planType, kKindEverything));
    std::sort(items.begin(), items.end(), CompareScheduleItems);
    return items;
}

// Plan type 0 is the actual plan and 1 the target, so 8 actual hours against 6 target hours give a
// difference of 2.
void ComputeDifference(CEmployeeScheduleDateData& record, std::uint32_t date)
{
    qmt_data::IEmployee* employee = record.employee;
    double hours[2] = {};
    for (int planType = 0; planType < 2; ++planType) {
        double shiftHours = 0, absenceHours = 0;
        employee->GetPlannedHours(date, date, planType, &shiftHours, &absenceHours);
        hours[planType] = shiftHours + absenceHours;
    }
    record.difference = hours[0] - hours[1];
    // Different totals already prove the plans unequal, which saves fetching the items.
    if (std::fabs(record.difference) >= kHoursEpsilon) {
        record.plansEqual = false;
        return;
    }
    // Equal hours do not make equal plans: an early and a late shift of 8 hours each give a
    // difference of 0, so the items themselves are compared.
    std::vector<qmt_data::IScheduleItem*> actual = ItemsOfDay(employee, date, 0);
    std::vector<qmt_data::IScheduleItem*> target = ItemsOfDay(employee, date, 1);
    // The sizes must be compared first, because std::equal reads as many target items as there are
    // actual ones.
    record.plansEqual = actual.size() == target.size() &&
                        std::equal(actual.begin(), actual.end(), target.begin(), IsSameScheduleItem);
    // Released only now, since the comparison above still reads the items.
    for (auto* item : actual)
        item->Release();
    for (auto* item : target)
        item->Release();
}

// Modified and custom shifts: the same hours and the same parts.
template <class Shift> bool SameParts(Shift* a, Shift* b)
{
    if (std::fabs(a->GetActualHours() - b->GetActualHours()) >= kHoursEpsilon ||
        a->GetPartCount() != b->GetPartCount())
        return false;
    // The part counts were found equal above, so an index valid for a is valid for b as well.
    for (std::int32_t part = 0; part < a->GetPartCount(); ++part)
        if (a->GetStartAt(std::uint32_t(part)) != b->GetStartAt(std::uint32_t(part)) ||
            a->GetEndAt(std::uint32_t(part)) != b->GetEndAt(std::uint32_t(part)))
            return false;
    return true;
}

bool SameText(const char16_t* a, const char16_t* b)
{
    // Compares the characters, not the pointers, and treats null like an empty text.
    return std::u16string_view(a != nullptr ? a : u"") == std::u16string_view(b != nullptr ? b : u"");
}

// Staffing is shown to full users and to users who may see the absences of
// employees they cannot edit.
bool MaySeeStaffing()
{
    qmt_data::IUserPermit* user = CurrentUser();
    return user != nullptr && (user->IsFull() || user->GetReadOnlyAbsencesDisplay() != 2);
}

void FillStaffing(CGroupScheduleDateData::Records& records, std::size_t base, qmt_data::IGroup* group,
                  std::uint32_t first, std::uint32_t last, std::int32_t planType)
{
    // Without the right to see them, the records keep staffingKnown false and both numbers at -1.
    if (!MaySeeStaffing())
        return;
    // One counter per date, both ends included: 100 to 106 needs 7.
    std::vector<std::uint32_t> attendance(std::size_t(last - first) + 1, 0);
    group->GetAvailableStaffCounts(attendance.data(), first, last, planType, nullptr, 0, nullptr, 0);
    for (std::uint32_t date = first;; ++date) {
        CGroupScheduleDateData& record = *records[base + (date - first)];
        // The module counts unsigned and the record signed; a plain cast of 3000000000 would turn
        // negative, so it is capped at 2147483647.
        record.attendanceCount = std::int32_t(std::min<std::uint32_t>(attendance[date - first], INT32_MAX));
        record.requirement = std::int32_t(std::min<std::uint32_t>(group->GetRequirementOn(date), INT32_MAX));
        record.staffingKnown = true;
        if (date == last)
            break;
    }
}

} // namespace

// Uses the same comparison as the sort in ItemsOfDay, so records and plan comparison share one
// order.
bool ScheduleItemLess::operator()(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b) const
{
    return CompareScheduleItems(a, b);
}

int GetAbsenceMode(qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = CurrentUser();
    if (employee == nullptr || user == nullptr)
        return 2;
    // Write access shows absences in full, whatever the user's display setting for read-only
    // employees says.
    if (employee->GetAccessLevel() == qmt_data::AccessReadWrite)
        return 0;
    const int display = user->GetReadOnlyAbsencesDisplay();
    // An unexpected setting such as 7 counts as hidden.
    return display == 0 || display == 1 ? display : 2;
}

bool IsBirthdayVisible(qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = CurrentUser();
    if (employee == nullptr || user == nullptr)
        return false;
    const int restriction = user->GetEmployeeMasterDataVisibilityRestriction();
    // Restriction 2 hides the birthday even from users with write access, 1 hides it from those
    // without, and other values show it.
    return !(restriction == 2 ||
             (restriction == 1 && employee->GetAccessLevel() != qmt_data::AccessReadWrite));
}

bool IsBirthdayOn(std::uint32_t birthday, std::uint32_t date)
{
    // Day numbers 0 and 1 do not count as dates here; without this test two unset values would
    // match each other.
    if (birthday <= 1 || date <= 1)
        return false;
    std::uint32_t birthMonth = 0, birthDay = 0, birthYear = 0, month = 0, day = 0, year = 0;
    DayNumberToDate(birthday, birthMonth, birthDay, birthYear);
    DayNumberToDate(date, month, day, year);
    // The year is left out, so the birth date itself matches too, and a birthday on 29 February
    // matches in leap years only.
    return birthMonth == month && birthDay == day;
}

// Compares what the items plan, not their dates. The kind is checked first, so that the tests on a
// below can speak for b as well.
bool IsSameScheduleItem(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->GetKind() != b->GetKind() || a->GetShiftType() != b->GetShiftType() ||
        a->GetWorkplace() != b->GetWorkplace())
        return false;
    if (a->IsAbsence()) {
        qmt_data::IAbsence* x = a->GetAbsence();
        qmt_data::IAbsence* y = b->GetAbsence();
        if (x == nullptr || y == nullptr)
            return x == y;
        if (x->GetLeaveType() != y->GetLeaveType() || x->GetTimeOfDay() != y->GetTimeOfDay())
            return false;
        // Start and end matter for a TimeRange absence only; for other times of day, differing
        // stored times are ignored.
        return x->GetTimeOfDay() != qmt_data::TimeRange ||
               (x->GetStartAt() == y->GetStartAt() && x->GetEndAt() == y->GetEndAt());
    }
    if (a->IsModifiedShift()) {
        qmt_data::IModifiedShift* x = a->GetModifiedShift();
        qmt_data::IModifiedShift* y = b->GetModifiedShift();
        return x != nullptr && y != nullptr ? SameParts(x, y) : x == y;
    }
    if (a->IsCustomShift()) {
        qmt_data::ICustomShift* x = a->GetCustomShift();
        qmt_data::ICustomShift* y = b->GetCustomShift();
        if (x == nullptr || y == nullptr)
            return x == y;
        // Name and appearance count as well: two custom shifts with the same hours but another bar
        // colour are different.
        return SameParts(x, y) && SameText(x->GetName(), y->GetName()) &&
               SameText(x->GetShortName(), y->GetShortName()) && x->GetColorText() == y->GetColorText() &&
               x->GetColorBar() == y->GetColorBar() && x->GetColorBk() == y->GetColorBk() &&
               x->GetBoldText() == y->GetBoldText() && x->GetNoSurcharge() == y->GetNoSurcharge();
    }
    // For the remaining kinds, equal kind, shift type and workplace are enough.
    return true;
}

CEmployeeScheduleDateData::CEmployeeScheduleDateData(qmt_data::IEmployee* employee) : employee(employee) {}

// Gives back the references taken over in CreateRange. Copying is deleted, so no second record can
// release the same items.
CEmployeeScheduleDateData::~CEmployeeScheduleDateData()
{
    for (qmt_data::IScheduleItem* item : scheduleItems)
        item->Release();
}

std::size_t CEmployeeScheduleDateData::CreateRange(Records& records, qmt_data::IEmployee* employee,
                                                   std::uint32_t first, std::uint32_t last,
                                                   qmt_filters::IFilter* filter, std::int32_t planType,
                                                   const GroupSet& groups, bool groupsUnion,
                                                   std::uint32_t kindMask, bool withOvertimes,
                                                   bool withDifference)
{
    // Returns before anything is appended; the code below relies on first <= last, or its loops
    // would run past the range.
    if (employee == nullptr || first > last)
        return records.size();
    qmt_data::IUserPermit* user = CurrentUser();
    const bool birthdayVisible = IsBirthdayVisible(employee);
    const int absenceMode = GetAbsenceMode(employee);

    // The vector may already hold other ranges. With 14 records present and a range starting at
    // 100, date 103 is found at 14 + 3 = 17.
    const std::size_t base = records.size();
    // All records must exist before data is placed, because the helpers index straight into them.
    // Testing for last inside the loop ends it before the counter could wrap.
    for (std::uint32_t date = first;; ++date) {
        records.push_back(std::make_unique<CEmployeeScheduleDateData>(employee));
        if (date == last)
            break;
    }

    // A record has room for one holiday; if two fall on the same date, the later one in the list
    // stays.
    for (qmt_data::IHoliday* holiday : HolidaysInRange(first, last))
        if (auto* record = RecordOf(records, base, first, last, holiday->GetDate(), u"a holiday"))
            record->holiday = holiday;

    const std::uint32_t birthday = employee->GetBirthday();
    for (std::uint32_t date = first;; ++date) {
        CEmployeeScheduleDateData& record = *records[base + (date - first)];
        record.employed = employee->IsEmployedOn(date);
        record.birthday = birthdayVisible && IsBirthdayOn(birthday, date);
        record.workingDayType = employee->GetWorkingDayType(date);
        record.member = IsMember(employee, groups, groupsUnion, date);
        record.groups = groups;
        record.groupsUnion = groupsUnion;
        if (withDifference) {
            // The planned hours include absence hours, so a difference would give away absences
            // that are hidden from this user. Anonymised absences (mode 1) do not prevent the
            // computation.
            if (absenceMode == 2)
                record.differenceProtected = true;
            else
                ComputeDifference(record, date);
            // Set in the protected case too, so differenceProtected has to be checked before the
            // difference is used.
            record.differenceComputed = true;
        }
        if (date == last)
            break;
    }

    // Without a user permit nothing tells that read-only notes may be
    // shown, so they are not: only the notes of employees the user may write.
    std::vector<qmt_data::INote*> notes;
    AppendEmployeeItemsInRange(notes, employee, first, last,
                               user == nullptr || !user->GetShowReadOnlyNotes());
    for (qmt_data::INote* note : notes)
        if (auto* record = RecordOf(records, base, first, last, note->GetDate(), u"a note"))
            record->note = note;

    for (qmt_data::ILeaveBan* ban : Fetch<qmt_data::ILeaveBan>(
             [&] { return employee->GetLeaveBanCount(first, last); },
             [&](qmt_data::ILeaveBan** out) { return employee->GetLeaveBans(out, first, last); }))
        Distribute(records, base, first, last, ban, ban->GetStart(), ban->GetEnd(),
                   &CEmployeeScheduleDateData::leaveBans);
    for (qmt_data::ISpecialPeriod* period : Fetch<qmt_data::ISpecialPeriod>(
             [&] { return employee->GetSpecialPeriodCount(first, last); },
             [&](qmt_data::ISpecialPeriod** out) { return employee->GetSpecialPeriods(out, first, last); }))
        Distribute(records, base, first, last, period, period->GetStart(), period->GetEnd(),
                   &CEmployeeScheduleDateData::specialPeriods);
    // Has to follow both distributions and the loop that sets employed. It starts at base to leave
    // earlier ranges in the vector alone.
    for (std::size_t i = base; i < records.size(); ++i)
        if (!records[i]->employed) {
            records[i]->leaveBans.clear();
            records[i]->specialPeriods.clear();
        }

    // Cleared before counting and fetching so that both use the same mask: 31 becomes 15, and a
    // request for absences alone (16) becomes 0.
    if (absenceMode == 2)
        kindMask &= ~kKindAbsences;
    std::vector<qmt_data::IScheduleItem*> items(
        employee->GetScheduleItemCount(first, last, planType, kindMask));
    items.resize(std::min<std::size_t>(
        items.size(), employee->GetScheduleItems(items.data(), first, last, planType, kindMask)));
    // Each fetched item carries a reference that must end up in one place: either a record takes
    // the item over or it is released here.
    for (qmt_data::IScheduleItem* item : items) {
        // A true result from the filter drops the item; the second argument tells it that absences
        // are anonymised for this user.
        if (filter != nullptr && filter->TestItem(item, absenceMode == 1)) {
            item->Release();
            continue;
        }
        auto* record = RecordOf(records, base, first, last, item->GetDate(), u"a schedule item");
        if (record == nullptr) {
            item->Release();
            continue;
        }
        // The record owns the item from here on. A multiset is needed because items that compare
        // equal must all be kept, or the reference of a rejected one would be lost.
        record->scheduleItems.insert(item);
        if (item->IsAbsence())
            record->anonymizedAbsences = absenceMode == 1;
    }

    // Overtime entries are gathered without a filter or when the filter's overtime rule is 0;
    // otherwise the records keep a null overtime.
    if (withOvertimes && (filter == nullptr || filter->GetOvertimeRule() == 0)) {
        std::vector<qmt_data::IOvertime*> overtimes;
        AppendEmployeeOvertimesInRange(overtimes, employee, first, last);
        for (qmt_data::IOvertime* overtime : overtimes)
            if (auto* record =
                    RecordOf(records, base, first, last, overtime->GetDate(), u"an overtime entry"))
                record->overtime = overtime;
    }
    return records.size();
}

CGroupScheduleDateData::CGroupScheduleDateData(qmt_data::IGroup* group) : group(group) {}

CGroupScheduleDateData::~CGroupScheduleDateData() = default;

// Follows the employee version with fewer steps: there is no employment to check, so bans and
// periods stay on every date they cover. planType matters for the staffing numbers only.
std::size_t CGroupScheduleDateData::CreateRange(Records& records, qmt_data::IGroup* group,
                                                std::uint32_t first, std::uint32_t last,
                                                std::int32_t planType, bool withStaffing)
{
    if (group == nullptr || first > last)
        return records.size();
    const std::size_t base = records.size();
    for (std::uint32_t date = first;; ++date) {
        records.push_back(std::make_unique<CGroupScheduleDateData>(group));
        if (date == last)
            break;
    }
    for (qmt_data::IHoliday* holiday : HolidaysInRange(first, last))
        if (auto* record = RecordOf(records, base, first, last, holiday->GetDate(), u"a holiday"))
            record->holiday = holiday;
    // Asks for the group's effective bans and spreads each over the dates it covers, so one ban
    // can appear in many records.
    for (qmt_data::ILeaveBan* ban : Fetch<qmt_data::ILeaveBan>(
             [&] { return group->GetEffectiveLeaveBanCount(first, last); },
             [&](qmt_data::ILeaveBan** out) { return group->GetEffectiveLeaveBans(out, first, last); }))
        Distribute(records, base, first, last, ban, ban->GetStart(), ban->GetEnd(),
                   &CGroupScheduleDateData::leaveBans);
    for (qmt_data::ISpecialPeriod* period :
         Fetch<qmt_data::ISpecialPeriod>([&] { return group->GetEffectiveSpecialPeriodCount(first, last); },
                                         [&](qmt_data::ISpecialPeriod** out) {
                                             return group->GetEffectiveSpecialPeriods(out, first, last);
                                         }))
        Distribute(records, base, first, last, period, period->GetStart(), period->GetEnd(),
                   &CGroupScheduleDateData::specialPeriods);
    // Comes last but depends only on the records being there; when skipped, requirement and
    // attendance stay at -1.
    if (withStaffing)
        FillStaffing(records, base, group, first, last, planType);
    return records.size();
}

} // namespace qmt_plan
