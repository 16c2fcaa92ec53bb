#pragma once
// EmployeeLists.h: look-ups of items by id in the open schedule, the
// shift-cycle permission, the entitled leave types, the retired-employee
// filter, the sorting of employee lists and the display names of employees.
//
// Nothing here keeps state. Results are pointers into the data module: keep
// them no longer than until the data object is next updated or cleared.
// Settings are read from the toolkit's configuration store (UserFormats.h)
// with the schedule user's override allowed.

#include "StringFormatter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class IEmploymentPeriod;
class IGroup;
class ILeaveBan;
class ILeaveType;
class IMembership;
class IShiftCycle;
class ISpecialPeriod;
class IAbsence;
class IBooking;
class ICustomShift;
class IFixedShift;
class IIndividualWorkingTime;
class ILeaveEntitlement;
class IModifiedShift;
class INote;
class IShiftCycleAssignment;
class IShiftCycleElement;
class IShiftCycleException;
class IShiftRequirement;
class IShiftTypeRestriction;
class ISpecialShiftRequirement;
} // namespace qmt_data

namespace qmt_toolkit {

using EmployeeList = std::vector<qmt_data::IEmployee*>;
// (employee, display text) in the order the pairs were appended.
using EmployeeName = std::pair<qmt_data::IEmployee*, std::u16string>;
using EmployeeNameList = std::vector<EmployeeName>;

// Sort criteria of employee lists.
enum EmployeeSortCriterion : std::int32_t
{
    SortNone = -1,             // keep the list's order
    SortByDisplayText = 0,     // also every value not listed here
    SortByPersonnelNumber = 1, // personnel number read as a number
    SortByFunction = 2,        // function text
    SortByPosition = 3,        // place in the staff list
    SortByPersonnelNumberText = 4,
    SortById = 5,
};

// The default employee display template: "last, first", or only the last
// name when there is no first name.
inline constexpr const char16_t* kDefaultEmployeeTemplate =
    u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

// Look-ups by id: the first item of the kind with the id, searching the
// owners in collection order; null when no owner holds it.
qmt_data::IMembership* FindMembershipByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IEmploymentPeriod* FindEmploymentPeriodByID(qmt_data::IData* data, std::int32_t id);
qmt_data::ISpecialPeriod* FindSpecialPeriodByID(qmt_data::IData* data, std::int32_t id);
qmt_data::ILeaveBan* FindLeaveBanByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IFixedShift* FindFixedShiftByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IModifiedShift* FindModifiedShiftByID(qmt_data::IData* data, std::int32_t id);
qmt_data::ICustomShift* FindCustomShiftByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IAbsence* FindAbsenceByID(qmt_data::IData* data, std::int32_t id);
qmt_data::INote* FindNoteByID(qmt_data::IData* data, std::int32_t id);
qmt_data::ILeaveEntitlement* FindLeaveEntitlementByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IBooking* FindBookingByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IIndividualWorkingTime* FindIndividualWorkingTimeByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IShiftTypeRestriction* FindShiftTypeRestrictionByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IShiftCycleAssignment* FindShiftCycleAssignmentByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IShiftCycleException* FindShiftCycleExceptionByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IShiftCycleElement* FindShiftCycleElementByID(qmt_data::IData* data, std::int32_t id);
qmt_data::ISpecialShiftRequirement* FindSpecialShiftRequirementByID(qmt_data::IData* data, std::int32_t id);
qmt_data::IShiftRequirement* FindShiftRequirementByID(qmt_data::IData* data, std::int32_t id);

// Whether the current user may work with the shift cycle: never for null or
// read-only rights, always for full rights. Restricted rights allow it when the
// shift type of every element has category 0 or one of the user's categories
// (an element without a shift type restricts nothing).
bool CurrentUserMayUseShiftCycle(qmt_data::IData* data, qmt_data::IShiftCycle* cycle);

// Appends the leave types whose entitlements are tracked, in the order of the
// collection; answers the vector's size.
std::size_t GetEntitledLeaveTypes(qmt_data::IData* data, std::vector<qmt_data::ILeaveType*>& out);

// The average daily hours of the employee's working-time model for the
// calendar year `year` (the model in force on 1 January, else the first one
// assigned within the year): what a day of that year's own leave is worth
// in hours. Nullopt without a model or with no daily hours (below 0.000001).
std::optional<double> AverageDailyHoursOfYear(qmt_data::IEmployee* employee, std::int32_t year);

// Drops the employees who have left before the date (no employment period,
// or the last one ended before it). With `useSettings` nothing is dropped
// unless "HideRetiredEmployees" is on, and the date is
// "HideRetiredEmployeesDate" (default today). Answers the count left.
std::size_t RemoveRetiredEmployees(EmployeeList& employees, bool useSettings, std::uint32_t date);

// The comparison of two pairs: by the criterion, then by display text
// (locale-aware, ignoring case), then by id; descending reverses all of it.
struct CEmployeeComparer
{
    std::int32_t criterion = SortByDisplayText;
    const char16_t* localeName = nullptr; // null: the user's default locale
    bool ascending = true;
};
bool CompareEmployees(const CEmployeeComparer& comparer, const EmployeeName& left, const EmployeeName& right);

// Sorts the pairs as CompareEmployees orders them. With `useSettings` the
// criterion and direction come from "SortEmployeesCriteria" and
// "SortEmployeesAsc"; the locale always from "LocaleName". -1 keeps the order.
void SortEmployees(EmployeeNameList& names, bool useSettings, std::int32_t criterion, bool ascending);
// The same with an explicit locale (null: the user's default), for callers
// that read the settings themselves.
void SortEmployeeNames(EmployeeNameList& names, std::int32_t criterion, bool ascending,
                       const char16_t* localeName);

// Appends (employee, text) for each employee; the template is parsed once,
// the fallback used when it does not parse (an error of the fallback reaches
// the caller, nothing appended). Answers the list's size.
std::size_t FormatEmployeeNames(EmployeeNameList& out, const EmployeeList& employees,
                                std::u16string_view displayTemplate, std::u16string_view fallbackTemplate);
std::u16string FormatEmployeeName(qmt_data::IEmployee* employee, std::u16string_view displayTemplate,
                                  std::u16string_view fallbackTemplate);
// The display text by a prepared formatter; empty for null. An expansion
// error gives "last, first" (only the last name without a first name).
std::u16string FormatEmployee(const stk::CStringFormatter& formatter, qmt_data::IEmployee* employee);

} // namespace qmt_toolkit
