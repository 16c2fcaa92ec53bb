#pragma once
// DayNumber.h: calendar dates as day numbers, with the free functions that
// make, move, split, format and parse them.
//
// A DayNumber is the Julian day number of a date of the Gregorian calendar
// (2000-01-01 is 2451545; consecutive dates differ by 1). Two values are not
// dates: 0 is the invalid date (a conversion or a parse failed) and 1 the
// empty date (no date given, also an open end of a range).
//
// Years below 100 are two-digit years wherever a year is taken: 0 to 50 are
// 2000 to 2050, 51 to 99 are 1951 to 1999. Dates before the year 100
// therefore cannot be made. Months count from 1.
//
// None of these functions keeps state or throws for bad dates. "Today" comes
// from the clock of Clock.h, so tests can fix it.

#include "LocaleInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

using DayNumber = std::uint32_t;

inline constexpr DayNumber InvalidDayNumber = 0;
inline constexpr DayNumber EmptyDayNumber = 1;

// True for years divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(std::uint32_t year);

// Days of the month (1 to 12) in the year, February 29 in leap years; 0 for a
// month outside 1 to 12. The year is taken as it is (no two-digit rule).
std::uint32_t DaysInMonth(std::uint32_t month, std::uint32_t year);

// Today's date in local time (the clock of Clock.h, system time zone).
DayNumber GetToday();

// The day number of month (1 to 12), day and year. 0 when the day is 0 or
// beyond the month's length, and 0 for a month outside 1 to 12.
DayNumber DateToDayNumber(std::uint32_t month, std::uint32_t day, std::uint32_t year);

// Splits a day number into month, day and year (the inverse of
// DateToDayNumber). Meant for real dates: 0 and 1 give meaningless fields.
void DayNumberToDate(DayNumber date, std::uint32_t& month, std::uint32_t& day, std::uint32_t& year);

// The weekday: 0 Monday, 1 Tuesday, ..., 6 Sunday.
std::uint32_t GetWeekday(DayNumber date);

// The ISO 8601 week number (1 to 53) of the date.
std::uint32_t GetIsoWeekNumber(DayNumber date);

// The week number of the date under a week numbering system: 0 ISO 8601;
// 1, 2 and 3 weeks that begin on Sunday, Saturday and Monday, where the week
// holding 1 January is week 1 and a week that runs into the next year is
// week 1 of that year. 0 for the dates 0 and 1; any other system counts as ISO.
std::uint32_t GetWeekNumber(DayNumber date, int system);
// The weekday (0 Monday ... 6 Sunday) on which the system's weeks begin:
// Sunday for 1, Saturday for 2, Monday otherwise.
std::uint32_t GetFirstWeekday(int system);

// Month and year arithmetic. The date changes in place; the day is clamped to
// the target month's length (31 January plus one month is 28 or 29 February).
// A negative count moves the other way. Dates 0 and 1 stay as they are.
void AddMonths(DayNumber& date, std::int32_t count);
void SubtractMonths(DayNumber& date, std::int32_t count);
void AddYears(DayNumber& date, std::int32_t count);
void SubtractYears(DayNumber& date, std::int32_t count);

// Sets the date to the first day of its month and returns it.
DayNumber FirstDayOfMonth(DayNumber& date);
// The day number of the last day of month (1 to 12) in year; 0 for a month
// outside 1 to 12.
DayNumber LastDayOfMonth(std::uint32_t month, std::uint32_t year);
// Sets the date to the last day of its month and returns it.
DayNumber SetToLastDayOfMonth(DayNumber& date);

// Writes the date with a letter format; nullptr means "Y-m-d". Date 1 gives
// the empty string, date 0 "<invalid>". Letters:
//   Y year, at least four digits    y year modulo 100, two digits
//   m month, two digits             n month
//   d day, two digits               j day
//   F full month name               M abbreviated month name
//   l full weekday name             D abbreviated weekday name
//   W ISO week number
// Every other character is copied; there is no escape character. Names come
// from GetDefaultLocaleInfo (empty when the locale has none). Never fails.
std::u16string FormatDate(DayNumber date, const char16_t* format = nullptr);

// Reads a typed date by a letter format (nullptr means "Y-m-d"): the field
// order is the order of d, m and y (case-insensitive) in the format. The text
// is trimmed; a blank text gives 1. It is split at runs of white space, '/',
// '.' and '-'; fields missing from the text are taken from today; an 8-character
// text of one piece is read as YYYYMMDD. Gives 0 for a format without exactly
// one d, m and y, a month outside 1 to 12 or an impossible day.
DayNumber ParseDate(std::u16string_view text, const char16_t* format = nullptr);
// The same, writing the result into `date` as well.
DayNumber ParseDate(DayNumber& date, std::u16string_view text, const char16_t* format = nullptr);
