#pragma once
// StaffListColumns.h: the column model of the staff list that needs no
// window: the selected column kinds, the stored pairs of kind (or type id)
// and value, the leave cell, the find rule and the evaluation period's
// steps and title forms.
//
// Column kinds 0 to 34: 0 the name, 1 the id, 2 the personnel number, 3 the
// groups, 4 the function, 5 to 12 the custom fields, 13 to 16 the hours of
// the working-time model, 17 and 18 the employment period, 19 to 23 the
// hours of the evaluation period, 24 to 31 the shifts per weekday and on
// holidays, 32 the custom shifts, 33 one column per shift type and 34 one
// column per leave type.

#include "DayNumber.h"

#include <QString>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

inline constexpr int kStaffColumnName = 0;
inline constexpr int kStaffColumnShiftTypes = 33;
inline constexpr int kStaffColumnLeaveTypes = 34;
inline constexpr int kStaffColumnKindCount = 35;

// The header of a single column (kinds 0 to 32) from the resource texts.
std::u16string StaffColumnCaption(int kind);

// The kinds of a comma-separated text: the empty text gives the default set;
// a piece that is no number reads as 0, kinds outside 0 to 34 are dropped,
// and the name column is always there.
std::set<int> ParseStaffListColumns(std::u16string_view text);
// The set as the settings keep it, ascending, with the name column.
std::u16string FormatStaffListColumns(const std::set<int>& kinds);

// "key:value" pairs separated by commas, key and value trimmed and read as
// decimal numbers (a text that is no number reads as 0). A piece without a
// colon, with an empty key or an empty value is left out; so is a key that
// `accept` refuses. A later pair of the same key wins.
std::map<int, int> ParseStaffListPairs(std::u16string_view text, const std::function<bool(int)>& accept);
// The pairs ascending by key, "key:value" joined by commas.
std::u16string FormatStaffListPairs(const std::map<int, int>& pairs);

// What a leave cell shows, from the figures of one employee and leave type.
struct StaffLeaveFigures
{
    bool inDays = true;           // "DisplayAbsenceValuesInDays"
    bool withEntitlement = false; // the entitlement applies to the period
    double entitlement = 0;       // with its unit below
    bool entitlementInDays = true;
    double averageDailyHours = 0; // of the year's working-time model; 0 without one
    double takenInDays = 0;
    double takenInHours = 0;
};

struct StaffLeaveFormat
{
    std::function<std::u16string(double)> number; // an hour value with the list's precision
    bool hoursWithSuffix = true;                  // "DisplayAbsenceValuesInHoursWithSuffix"
    std::u16string hoursSuffix = u"h";            // "HoursSuffix"
    std::u16string withEntitlement = u"%1 / %3";  // %1 taken, %2 entitlement, %3 remaining
};

// The text of the leave cell. An entitlement in days is turned into hours
// only when the employee has a working-time model to convert it with;
// without one the cell stays in days (converting with 0 hours a day would
// show an entitlement of 0.00h and a remainder below zero).
std::u16string FormatStaffLeaveCell(const StaffLeaveFigures& figures, const StaffLeaveFormat& format);

// The find of the staff list compares texts folded by Unicode's case rules,
// so "Ä" finds "ä" and "STRASSE" finds "straße".
QString FoldForStaffFind(const QString& text);
// Whether the folded candidate matches the folded search text: it begins
// with it (prefix) or contains it.
bool StaffFindMatches(const QString& foldedCandidate, const QString& foldedSearch, bool prefix);

// The evaluation period moved by its own length. A period of whole months
// moves by that many months (ending on the last day of its last month);
// any other period by its number of days. Both ends stay within 1 January
// 1601 and 31 December 9999.
void StepStaffPeriod(DayNumber& start, DayNumber& end, bool forward);

// The forms of the period in the title.
enum class StaffPeriodForm
{
    StartEnd, // the two dates
    Month,    // one whole month
    Year,     // one calendar year
};
// The year form and the month form only when the two dates are not asked for.
StaffPeriodForm GetStaffPeriodForm(DayNumber start, DayNumber end, bool alwaysStartEnd);
// True when the period is exactly one calendar year.
bool IsStaffPeriodOneYear(DayNumber start, DayNumber end);
