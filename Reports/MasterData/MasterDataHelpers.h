#pragma once
// What the master-data reports (employees, groups, organisation) share: the
// current user's rights over an employee's master data, the print width
// overrides, dates that may be open or missing, the employee label and the
// iCalendar events they export.

#include <DayNumber.h>
#include <ICalCalendar.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
} // namespace qmt_data

namespace qmt_reports {

class CReportExportBase;

// Rights of the current user (IData::GetCurrentUser). Without data, an
// employee or a current user every answer is false.
//
// Master data visible: by the user's master-data visibility restriction,
// 2 no employee, 1 only employees the user may write (access level 2), any
// other value every employee.
bool IsMasterDataVisible(qmt_data::IData* data, qmt_data::IEmployee* employee);
// A row of the plan reports (schedule, roster, calendar): every employee the
// user has access to, as the plan views show them. The master-data
// visibility restriction hides master data, notes, statistics and leave
// values, never a row of the plan.
bool IsPlanReportEmployee(qmt_data::IData* data, qmt_data::IEmployee* employee);
// Absences of the employee shown: always for an employee the user may write,
// for any other only while the user's read-only display setting is 0.
bool IsReadOnlyDisplayAllowed(qmt_data::IData* data, qmt_data::IEmployee* employee);
// Notes of the employee shown: always for an employee the user may write,
// for a read-only one only when the user may see read-only notes, never for
// one the user has no access to.
bool AreNotesVisible(qmt_data::IData* data, qmt_data::IEmployee* employee);

// Comma-separated width overrides over the built-in widths, in order: a
// piece that is a number above 0 replaces its width; a piece of 0 or below,
// one that is no number and surplus pieces are ignored, so the count stays
// and no width is ever 0.
std::vector<int> ApplyWidthOverrides(std::vector<int> widths, std::u16string_view text);

// A date that may be open: the open-end text for no date (0 or 1), else the
// date in the format.
std::u16string FormatOpenEndDate(DayNumber day, std::u16string_view openEndText, const char16_t* dateFormat);
// A date that may be missing: empty for no date (0 or 1), else the date in
// the format.
std::u16string FormatOptionalDate(DayNumber day, const char16_t* dateFormat);
inline bool HasDate(DayNumber day) { return day > EmptyDayNumber; }

// "name (number)" by the template (inserts 1 the name, 2 the number;
// "%1 (%2)" when the template does not fit); the name alone without a
// number.
std::u16string FormatEmployeeLabel(std::u16string_view name, std::u16string_view number,
                                   std::u16string_view labelTemplate = u"%1 (%2)");

// Events of the calendar export.
//
// Whole days from first to last (an open start or end reaches the edge of
// the export's calendar window), cut to that window; null when nothing of
// the period lies inside it.
std::unique_ptr<CICalEvent> MakeClippedAllDayEvent(const CReportExportBase& exporter, DayNumber first,
                                                   DayNumber last, std::u16string summary);
// One whole day: date only, no end.
std::unique_ptr<CICalEvent> MakeDayEvent(DayNumber day, std::u16string summary);
// From a time on one day to a time on another (minutes of the day).
std::unique_ptr<CICalEvent> MakeTimedEvent(DayNumber startDay, int startMinutes, DayNumber endDay,
                                           int endMinutes, std::u16string summary);
// Once a year from the day on: date only, no end; from 29 February on the
// last day of February.
std::unique_ptr<CICalEvent> MakeYearlyEvent(DayNumber day, std::u16string summary);

} // namespace qmt_reports
