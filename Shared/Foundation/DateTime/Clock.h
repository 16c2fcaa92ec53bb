#pragma once
// Clock.h: the one source of "now" for every date and time of day that the
// program reads from the system clock (today's date, the current time of day).
// Tests replace it with a fixed moment so that results that depend on "today"
// are reproducible; production code never changes it.
//
// Local calendar time is derived from the moment with the C library's
// local-time conversion, i.e. the system time zone (TZ).

#include <ctime>
#include <string>

namespace qmt_clock {

// A function that returns the current moment in seconds since the epoch (UTC).
using ClockFunction = std::time_t (*)();

// The current moment: the installed clock, or the system clock when none is
// installed.
std::time_t Now();

// Installs a clock; nullptr restores the system clock. Not meant to be called
// while other threads read the clock.
void SetClock(ClockFunction clock);

// Converts a moment to local calendar time (system time zone). Returns false,
// leaving `local` unchanged, when the C library cannot represent the moment.
bool ToLocalTime(std::time_t moment, std::tm& local);

// The current moment as local calendar time; a zeroed std::tm with
// tm_mday 1 (1 January 1900, 00:00) if the conversion fails.
std::tm LocalNow();

// Fixes "now" for as long as the object lives, then restores the clock that
// was installed before. For tests.
class CFixedClock
{
public:
    explicit CFixedClock(std::time_t moment);
    // The local calendar moment year-month-day hour:minute in the current
    // time zone (converted with mktime).
    CFixedClock(int year, int month, int day, int hour = 12, int minute = 0);
    ~CFixedClock();
    CFixedClock(const CFixedClock&) = delete;
    CFixedClock& operator=(const CFixedClock&) = delete;

    // Moves the fixed moment.
    void Set(std::time_t moment);

private:
    ClockFunction m_previous;
    std::time_t m_previousMoment;
};

// Sets the system time zone (the TZ variable) for as long as the object
// lives, then restores the previous setting. For tests; not thread-safe.
class CScopedTimeZone
{
public:
    explicit CScopedTimeZone(const char* zone);
    ~CScopedTimeZone();
    CScopedTimeZone(const CScopedTimeZone&) = delete;
    CScopedTimeZone& operator=(const CScopedTimeZone&) = delete;

private:
    bool m_hadPrevious = false;
    std::string m_previous;
};

} // namespace qmt_clock
