#pragma once
// EmployeeChildRules.h: the rules of the employee dialog's bookings and
// individual working times pages, without Qt, over the data module's
// detached working items.
//
// Bookings: the rows a page lists under its filter (the one-year filter
// keeps the bookings dated 1 January to 31 December of the year) in their
// order (date, value, description ignoring case), and the value column's
// text.
//
// Leave entitlements: one per leave type and year; a leave type without one
// for the year shows its default entitlement in days and nothing remaining,
// and an edit of it makes a new entitlement with the values confirmed.
//
// Individual working times: each holds from its date (0: from the
// beginning) until the day before the next one's date; the last one is open.
// The working set holds one per date; an edit that lands on the date of
// another entry changes that entry's model instead of adding a row.

#include "ChildItemTraits.h"
#include "ChildItems.h"
#include "ChildListRules.h"

#include <string>
#include <vector>

namespace qmt_staff {

// Bookings by date, equal dates by value, equal values by description in
// the locale ignoring case (null: the user's locale). A failed comparison
// counts as equal descriptions, so the order stays strict.
bool BookingLess(qmt_data::IBooking* a, qmt_data::IBooking* b, const char16_t* locale);

// The working bookings the filter shows, in the order above.
std::vector<qmt_data::IBooking*> BookingsToShow(const std::vector<qmt_data::IBooking*>& working,
                                                const ChildListFilter& filter, const char16_t* locale);

// The value column: fixed notation with `precision` decimals, or for a
// negative precision that many significant digits; the separator swapped in.
std::u16string FormatBookingValue(double value, int precision, const std::u16string& decimalSeparator);

using WorkingTimeSet = CChildItemSet<IndividualWorkingTimeTraits>;

// The first and last day the entry holds (last 0: open); false when the
// entry is not one of the set's working items.
bool WorkingTimeValidity(const WorkingTimeSet& set, qmt_data::IIndividualWorkingTime* item, DayNumber& start,
                         DayNumber& end);

// The working entry that holds on the day; null when the set is empty or the
// day lies before the first entry's date.
qmt_data::IIndividualWorkingTime* WorkingTimeInForce(const WorkingTimeSet& set, DayNumber day);

// What OK of the individual working time dialog does to the set: `edited`
// is the entry edited (null for a new one), date the chosen date (0: from
// the beginning), model the chosen model. An entry on that date takes the
// model; else a new entry (from `scratch`, id -1, the edited entry's other
// fields kept) is inserted; an edited entry whose date changed is removed.
// The entry that now holds the date; null when none could be made.
qmt_data::IIndividualWorkingTime* ApplyWorkingTimeEdit(WorkingTimeSet& set,
                                                       qmt_data::IIndividualWorkingTimes* scratch,
                                                       qmt_data::IIndividualWorkingTime* edited, DayNumber date,
                                                       qmt_data::IWorkingTimeModel* model);

using LeaveEntitlementSet = CChildItemSet<LeaveEntitlementTraits>;

struct EntitlementValues
{
    double entitlement = 0;
    double remaining = 0;
    bool inDays = true;
};

// The values of the leave type's entitlement in the year: the working
// entitlement's, else the leave type's default in days with nothing
// remaining. `key` is a detached entitlement the look-up may change.
EntitlementValues EntitlementOf(const LeaveEntitlementSet& set, qmt_data::ILeaveEntitlement* key,
                                qmt_data::ILeaveType* leaveType, int year);

// A number of the list: general notation with ten significant digits, the
// separator swapped in, the hours suffix right after a value in hours.
std::u16string EntitlementText(double value, bool inDays, const std::u16string& decimalSeparator,
                               const std::u16string& hoursSuffix);

// Sets the values on the working entitlement of the leave type and year,
// made from `scratch` (id -1) and inserted when there is none; that
// entitlement, null when none could be made.
qmt_data::ILeaveEntitlement* ApplyEntitlementEdit(LeaveEntitlementSet& set, qmt_data::ILeaveEntitlements* scratch,
                                                  qmt_data::ILeaveEntitlement* key, qmt_data::ILeaveType* leaveType,
                                                  int year, const EntitlementValues& values);

// Shift-cycle assignments: by start, end, the cycle's position, then the
// start offset.
bool ShiftCycleAssignmentLess(qmt_data::IShiftCycleAssignment* a, qmt_data::IShiftCycleAssignment* b);
// The working assignments the filter shows (those touching the year), in
// that order.
std::vector<qmt_data::IShiftCycleAssignment*> AssignmentsToShow(
    const std::vector<qmt_data::IShiftCycleAssignment*>& working, const ChildListFilter& filter);
// The 1-based offset shown for a 0-based start offset in a cycle of the
// length (units; below 1 counts as 1): the offset taken modulo the length,
// never below 0, plus 1.
int ShownCycleOffset(std::int32_t startOffset, std::int32_t length);
// A typed 1-based offset clamped into 1 to the cycle's length.
int ClampCycleOffset(int offset, std::int32_t length);

} // namespace qmt_staff
