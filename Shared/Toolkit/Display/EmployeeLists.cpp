/*
 * Looks up schedule items by id and turns employees into filtered, named and sorted lists. Each
 * look-up collects the owners (employees, groups or shift cycles) and hands them to FindChild with
 * the getter of the child collection. A list passes through RemoveRetiredEmployees as plain
 * pointers, then FormatEmployeeNames pairs each with its text, and SortEmployees orders the pairs;
 * formatting must come before sorting because the text is a sort key. Formatting accepts null
 * employees, but sorting dereferences them.
 */
#include "EmployeeLists.h"

#include "Collation.h"
#include "DataItems.h"
#include "DayNumber.h"
#include "StringToolkit.h"
#include "UserFormats.h"
#include "qmt_data.h"
#include "qmt_settings.h"

#include <NullSafeText.h>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace qmt_toolkit {
namespace {

using detail::AllEmployees;
using detail::AllGroups;
using detail::AllItems;
using detail::RootGroup;

// The first item with the id among the children of the owners, asking each
// owner's child collection (an id index) in the owners' order.
template <typename Owner, typename Children>
auto FindChild(const std::vector<Owner*>& owners, Children* (Owner::*children)(), std::int32_t id)
    -> decltype(std::declval<Children&>().GetByID(id))
{
    // The owners themselves must not be null; an owner without a child collection is skipped.
    for (Owner* owner : owners)
        if (Children* collection = (owner->*children)(); collection != nullptr)
            if (auto* item = collection->GetByID(id))
                return item;
    return nullptr;
}

std::u16string Decimal(std::int64_t value)
{
    // Decimal digits and the minus sign are ASCII, so widening char by char gives valid UTF-16.
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Reduces a difference to -1, 0 or 1. Callers subtract in 64 bits, since two 32-bit values can lie
// further apart than an int holds: 2147483647 - (-1) is 2147483648.
int Sign64(std::int64_t difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// True for SortNone alone. Other unlisted criteria still sort, because the switches below leave
// their main key neutral and the display text decides.
bool KeepsOrder(std::int32_t criterion)
{
    return criterion == SortNone;
}

} // namespace

qmt_data::IMembership* FindMembershipByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetMemberships, id);
}

qmt_data::IEmploymentPeriod* FindEmploymentPeriodByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetEmploymentPeriods, id);
}

// Special periods belong to groups, so the groups are searched here instead of the employees.
qmt_data::ISpecialPeriod* FindSpecialPeriodByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllGroups(data), &qmt_data::IGroup::GetSpecialPeriods, id);
}

qmt_data::ILeaveBan* FindLeaveBanByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllGroups(data), &qmt_data::IGroup::GetLeaveBans, id);
}

qmt_data::IFixedShift* FindFixedShiftByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetFixedShifts, id);
}

qmt_data::IModifiedShift* FindModifiedShiftByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetModifiedShifts, id);
}

qmt_data::ICustomShift* FindCustomShiftByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetCustomShifts, id);
}

qmt_data::IAbsence* FindAbsenceByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetAbsences, id);
}

qmt_data::INote* FindNoteByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetNotes, id);
}

qmt_data::ILeaveEntitlement* FindLeaveEntitlementByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetLeaveEntitlements, id);
}

qmt_data::IBooking* FindBookingByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetBookings, id);
}

qmt_data::IIndividualWorkingTime* FindIndividualWorkingTimeByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetIndividualWorkingTimes, id);
}

qmt_data::IShiftTypeRestriction* FindShiftTypeRestrictionByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetShiftTypeRestrictions, id);
}

qmt_data::IShiftCycleAssignment* FindShiftCycleAssignmentByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllEmployees(data), &qmt_data::IEmployee::GetShiftCycleAssignments, id);
}

// Exceptions sit two levels below the employee, so a single FindChild over the employees cannot
// reach them. For each employee the assignments become the owners of a search of their own, and
// the first hit ends the loop.
qmt_data::IShiftCycleException* FindShiftCycleExceptionByID(qmt_data::IData* data, std::int32_t id)
{
    for (qmt_data::IEmployee* employee : AllEmployees(data)) {
        const auto assignments =
            AllItems<qmt_data::IShiftCycleAssignment>(employee->GetShiftCycleAssignments());
        if (qmt_data::IShiftCycleException* exception =
                FindChild(assignments, &qmt_data::IShiftCycleAssignment::GetExceptions, id))
            return exception;
    }
    return nullptr;
}

qmt_data::IShiftCycleElement* FindShiftCycleElementByID(qmt_data::IData* data, std::int32_t id)
{
    // A null data object gives a null collection, which AllItems turns into an empty vector, so
    // the search ends with null.
    const auto cycles = AllItems<qmt_data::IShiftCycle>(data != nullptr ? data->GetShiftCycles() : nullptr);
    return FindChild(cycles, &qmt_data::IShiftCycle::GetElements, id);
}

qmt_data::ISpecialShiftRequirement* FindSpecialShiftRequirementByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllGroups(data), &qmt_data::IGroup::GetSpecialShiftRequirements, id);
}

qmt_data::IShiftRequirement* FindShiftRequirementByID(qmt_data::IData* data, std::int32_t id)
{
    return FindChild(AllGroups(data), &qmt_data::IGroup::GetShiftRequirements, id);
}

bool CurrentUserMayUseShiftCycle(qmt_data::IData* data, qmt_data::IShiftCycle* cycle)
{
    if (cycle == nullptr || data == nullptr)
        return false;
    qmt_data::IUserPermit* user = data->GetCurrentUser();
    if (user == nullptr)
        return false;
    // Full rights are tested first and skip the category check altogether.
    if (user->IsFull())
        return true;
    if (user->IsReadOnly())
        return false;
    // Restricted rights: every element's shift type must carry category 0 or
    // one the user holds; an element without a shift type restricts nothing.
    for (qmt_data::IShiftCycleElement* element :
         AllItems<qmt_data::IShiftCycleElement>(cycle->GetElements())) {
        qmt_data::IShiftType* shiftType = element->GetShiftType();
        if (shiftType == nullptr)
            continue;
        // With categories 0, 3 and 5 in the cycle, a user holding only 3 passes the first two
        // elements and is refused at the third.
        const std::int32_t category = shiftType->GetCategory();
        if (category != 0 && !user->HasCategory(category))
            return false;
    }
    // Also reached by a cycle that has no elements: nothing in it restricts the user.
    return true;
}

std::size_t GetEntitledLeaveTypes(qmt_data::IData* data, std::vector<qmt_data::ILeaveType*>& out)
{
    for (qmt_data::ILeaveType* type :
         AllItems<qmt_data::ILeaveType>(data != nullptr ? data->GetLeaveTypes() : nullptr))
        if (type->GetEntitled())
            out.push_back(type);
    return out.size();
}

std::optional<double> AverageDailyHoursOfYear(qmt_data::IEmployee* employee, std::int32_t year)
{
    qmt_data::IIndividualWorkingTimes* times =
        employee != nullptr ? employee->GetIndividualWorkingTimes() : nullptr;
    // The range check must come before the casts below, where a negative year would turn into a
    // huge unsigned one.
    if (times == nullptr || year < 1 || year > 9999)
        return std::nullopt;
    // DateToDayNumber takes the month first, then the day: 1 January to 31 December.
    qmt_data::IWorkingTimeModel* model = times->GetWorkingTimeModel(
        DateToDayNumber(1, 1, std::uint32_t(year)), DateToDayNumber(12, 31, std::uint32_t(year)));
    // A missing model counts as zero hours, so the one threshold test below covers both cases.
    const double hours = model != nullptr ? model->GetAverageDailyHours() : 0.0;
    if (std::fabs(hours) < 0.000001)
        return std::nullopt;
    return hours;
}

std::size_t RemoveRetiredEmployees(EmployeeList& employees, bool useSettings, std::uint32_t date)
{
    // With useSettings the caller's date is ignored and replaced by the configured one.
    if (useSettings) {
        qmt_settings::ISettings* settings = GetToolkitSettings();
        // Returning here leaves the list untouched, so null entries stay in it as well.
        if (settings == nullptr || !settings->GetSetting("HideRetiredEmployees", true)->GetBool(false))
            return employees.size();
        date =
            std::uint32_t(settings->GetSetting("HideRetiredEmployeesDate", true)->GetDate(int(GetToday())));
    }
    // Null entries are dropped together with the retired employees, so the list holds no nulls
    // after this step.
    std::erase_if(employees, [date](qmt_data::IEmployee* employee) {
        return employee == nullptr || employee->HasLeftBefore(date);
    });
    return employees.size();
}

// Both pairs must hold an employee, as the pointers are dereferenced without a test. The first key
// that differs decides, and d carries its sign.
bool CompareEmployees(const CEmployeeComparer& comparer, const EmployeeName& left, const EmployeeName& right)
{
    qmt_data::IEmployee* a = left.first;
    qmt_data::IEmployee* b = right.first;
    int d = 0;
    switch (comparer.criterion) {
    case SortByPersonnelNumber:
        // Widening one operand is enough to make the whole subtraction 64-bit.
        d = Sign64(std::int64_t(stk::LeadingInt32(qmt::NonNullText(a->GetPersonnelNumber()))) -
                   stk::LeadingInt32(qmt::NonNullText(b->GetPersonnelNumber())));
        break;
    case SortByFunction:
        d = qmt_collation::CompareIgnoreCase(comparer.localeName, qmt::NonNullText(a->GetFunction()),
                                             qmt::NonNullText(b->GetFunction()));
        break;
    case SortByPosition:
        d = Sign64(std::int64_t(a->GetPosition()) - b->GetPosition());
        break;
    case SortByPersonnelNumberText:
        d = qmt_collation::CompareIgnoreCase(comparer.localeName, qmt::NonNullText(a->GetPersonnelNumber()),
                                             qmt::NonNullText(b->GetPersonnelNumber()));
        break;
    case SortById:
        d = Sign64(std::int64_t(a->GetID()) - b->GetID());
        break;
    default:
        break;
    }
    // For SortByDisplayText and unlisted criteria d is still 0 here, so the text becomes the main
    // key. That includes SortNone, which only the sort functions treat as keeping the order.
    if (d == 0)
        d = qmt_collation::CompareIgnoreCase(comparer.localeName, left.second, right.second);
    if (d == 0)
        d = Sign64(std::int64_t(a->GetID()) - b->GetID());
    // Descending tests d > 0 rather than negating the ascending result: a negation would call
    // equal pairs smaller than each other, which breaks the strict ordering std::sort requires.
    return comparer.ascending ? d < 0 : d > 0;
}

// Sorts in three steps: build one key per pair, sort a list of indices by those keys, then move
// the pairs into that order. The key sequence must match CompareEmployees, or the two would order
// the same list differently. No pair may hold a null employee.
void SortEmployeeNames(EmployeeNameList& names, std::int32_t criterion, bool ascending,
                       const char16_t* localeName)
{
    if (KeepsOrder(criterion) || names.size() < 2)
        return;
    // Every key is made once: comparing sort keys is a byte comparison,
    // where comparing texts would run the collator on every step.
    struct Key
    {
        std::int64_t number = 0; // criteria 1, 3 and 5
        std::string text;        // criteria 2 and 4
        // Filled for every criterion, as the tie-breaker or, where number and text stay neutral,
        // as the main key.
        std::string display;
        std::int64_t id = 0;
    };
    std::vector<Key> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        qmt_data::IEmployee* employee = names[i].first;
        Key& key = keys[i];
        switch (criterion) {
        case SortByPersonnelNumber:
            key.number = stk::LeadingInt32(qmt::NonNullText(employee->GetPersonnelNumber()));
            break;
        case SortByFunction:
            key.text =
                qmt_collation::GetSortKeyIgnoreCase(localeName, qmt::NonNullText(employee->GetFunction()));
            break;
        case SortByPosition:
            key.number = employee->GetPosition();
            break;
        case SortByPersonnelNumberText:
            key.text = qmt_collation::GetSortKeyIgnoreCase(localeName,
                                                           qmt::NonNullText(employee->GetPersonnelNumber()));
            break;
        case SortById:
            key.number = employee->GetID();
            break;
        default:
            break;
        }
        key.display = qmt_collation::GetSortKeyIgnoreCase(localeName, names[i].second);
        key.id = employee->GetID();
    }
    // Indices are sorted instead of the pairs, so that keys[i] keeps belonging to names[i]. An
    // order of 2, 0, 1 means that the third pair comes first.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
        const Key& a = keys[l];
        const Key& b = keys[r];
        // A key the criterion does not use is 0 or empty on both sides, so it compares equal and
        // the next one decides. Sorting by function, for example, gives 0 - 0 here and goes on to
        // the text.
        int d = Sign64(a.number - b.number);
        if (d == 0)
            d = a.text.compare(b.text);
        if (d == 0)
            d = a.display.compare(b.display);
        // std::sort does not keep the order of equal elements; the id as last key makes the result
        // repeatable for employees with the same text.
        if (d == 0)
            d = Sign64(a.id - b.id);
        return ascending ? d < 0 : d > 0;
    });
    EmployeeNameList sorted;
    sorted.reserve(names.size());
    // Each index occurs once in the order, so no pair is moved from twice.
    for (std::size_t index : order)
        sorted.push_back(std::move(names[index]));
    names = std::move(sorted);
}

void SortEmployees(EmployeeNameList& names, bool useSettings, std::int32_t criterion, bool ascending)
{
    qmt_settings::ISettings* settings = GetToolkitSettings();
    // The settings replace both arguments. Their defaults, 0 and true, mean display text
    // ascending, the same as the branch below uses when there is no configuration store.
    if (useSettings && settings != nullptr) {
        criterion = settings->GetSetting("SortEmployeesCriteria", true)->GetInt(0);
        ascending = settings->GetSetting("SortEmployeesAsc", true)->GetBool(true);
    } else if (useSettings) {
        criterion = SortByDisplayText;
        ascending = true;
    }
    // Tested before the locale is read, since an unsorted list needs none.
    if (KeepsOrder(criterion))
        return;
    const std::u16string locale = GetConfiguredLocaleNameW();
    // An empty name is passed as null to select the user's default locale. Only a pointer into the
    // local string is handed over, so the string has to live until the sort returns.
    SortEmployeeNames(names, criterion, ascending, locale.empty() ? nullptr : locale.c_str());
}

std::u16string FormatEmployee(const stk::CStringFormatter& formatter, qmt_data::IEmployee* employee)
{
    if (employee == nullptr)
        return {};
    // These keys are the names that display templates refer to, such as lastname and firstname in
    // kDefaultEmployeeTemplate. Renaming one breaks the templates that use it.
    stk::CStringFormatter::Parameters parameters;
    parameters[u"id"] = Decimal(employee->GetID());
    parameters[u"firstname"] = qmt::NonNullText(employee->GetFirstname());
    parameters[u"lastname"] = qmt::NonNullText(employee->GetLastname());
    parameters[u"alias"] = qmt::NonNullText(employee->GetAlias());
    parameters[u"email"] = qmt::NonNullText(employee->GetEmail());
    parameters[u"salutation"] = qmt::NonNullText(employee->GetSalutation());
    parameters[u"pernr"] = qmt::NonNullText(employee->GetPersonnelNumber());
    parameters[u"function"] = qmt::NonNullText(employee->GetFunction());
    // Provides the keys custom0 to custom7.
    for (std::uint32_t field = 0; field < 8; ++field)
        parameters[u"custom" + Decimal(field)] = qmt::NonNullText(employee->GetCustomFieldValue(field));
    const std::int32_t access = employee->GetAccessLevel();
    // Any access level other than read-only and read-write becomes N.
    parameters[u"ac"] =
        access == qmt_data::AccessReadOnly ? u"R" : (access == qmt_data::AccessReadWrite ? u"RW" : u"N");
    try {
        return formatter.Apply(parameters);
    } catch (const stk::CStringFormatterException&) {
        std::u16string text = qmt::NonNullText(employee->GetLastname());
        const std::u16string first = qmt::NonNullText(employee->GetFirstname());
        // Without this test an employee with no first name would end in a stray comma and blank.
        if (!first.empty())
            text += u", " + first;
        return text;
    }
}

std::size_t FormatEmployeeNames(EmployeeNameList& out, const EmployeeList& employees,
                                std::u16string_view displayTemplate, std::u16string_view fallbackTemplate)
{
    stk::CStringFormatter formatter;
    // Parsing comes before the list is touched, so an exception from here leaves the caller's list
    // as it was.
    formatter.SetFormat(std::u16string(displayTemplate), std::u16string(fallbackTemplate));
    out.reserve(out.size() + employees.size());
    // A null employee still gets a pair, with empty text, so the appended pairs match the input
    // one to one.
    for (qmt_data::IEmployee* employee : employees)
        out.emplace_back(employee, FormatEmployee(formatter, employee));
    return out.size();
}

std::u16string FormatEmployeeName(qmt_data::IEmployee* employee, std::u16string_view displayTemplate,
                                  std::u16string_view fallbackTemplate)
{
    EmployeeNameList names;
    // One employee in gives exactly one pair out, even for null, so front() below has an element
    // to return.
    FormatEmployeeNames(names, {employee}, displayTemplate, fallbackTemplate);
    return names.front().second;
}

} // namespace qmt_toolkit
