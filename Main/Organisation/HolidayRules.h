#pragma once
// The holidays as their dialogs see them, without a widget: the holidays of
// one year in date order, the dates a new (possibly recurring) holiday is
// created on, the change document that creates it (replacing a holiday on
// the same date), and the name suggestions.

#include <DayNumber.h>
#include <ScheduleDataChanges.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IHoliday;
class IHolidays;
} // namespace qmt_data

namespace qmt_organisation {

inline constexpr int kFirstHolidayYear = 1601;
inline constexpr int kLastHolidayYear = 9999;
// The most following years a recurring holiday is created for, whatever the
// setting says, so that one click cannot post an unbounded document.
inline constexpr int kMaxRecurrentYears = 100;

// The year within 1601 to 9999.
int ClampHolidayYear(int year);

// The holidays of the year (1 January to 31 December), earliest first.
std::vector<qmt_data::IHoliday*> HolidaysOfYear(qmt_data::IHolidays* holidays, int year);

// The dates of a new holiday: the date itself and, when recurrent, the same
// day and month in each of the `followingYears` next years (the setting's
// value, held within 0 to kMaxRecurrentYears and never past 9999). A
// 29 February recurs only in leap years.
std::vector<DayNumber> HolidayDates(DayNumber date, bool recurrent, int followingYears);

// A change document that creates a holiday on each date; a holiday already
// on one of the dates goes into "d" (it is replaced).
void AddHolidayChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IHolidays* holidays,
                       const std::u16string& name, const std::vector<DayNumber>& dates, std::int32_t timeOfDay);

// Every distinct holiday name once (exact comparison), ordered ignoring
// letter case in the locale (null: the user's).
std::vector<std::u16string> HolidayNameSuggestions(qmt_data::IHolidays* holidays, const char16_t* localeName);

} // namespace qmt_organisation
