#include "Clock.h"

#include <atomic>
#include <cstdlib>

namespace qmt_clock {
namespace {

std::atomic<ClockFunction> g_clock{nullptr};
// The moment a CFixedClock installed; read by FixedNow.
std::atomic<std::time_t> g_fixedMoment{0};

std::time_t FixedNow()
{
    return g_fixedMoment.load();
}

} // namespace

std::time_t Now()
{
    if (const ClockFunction clock = g_clock.load())
        return clock();
    return std::time(nullptr);
}

void SetClock(ClockFunction clock)
{
    g_clock.store(clock);
}

bool ToLocalTime(std::time_t moment, std::tm& local)
{
    std::tm result{};
    // localtime_r does not promise to read TZ again; tzset makes a TZ that a
    // test (or the user) changed take effect.
    tzset();
    if (!localtime_r(&moment, &result))
        return false;
    local = result;
    return true;
}

std::tm LocalNow()
{
    std::tm local{};
    local.tm_mday = 1;
    ToLocalTime(Now(), local);
    return local;
}

CFixedClock::CFixedClock(std::time_t moment)
    : m_previous(g_clock.load()), m_previousMoment(g_fixedMoment.load())
{
    Set(moment);
    SetClock(&FixedNow);
}

CFixedClock::CFixedClock(int year, int month, int day, int hour, int minute)
    : m_previous(g_clock.load()), m_previousMoment(g_fixedMoment.load())
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    tzset();
    Set(std::mktime(&local));
    SetClock(&FixedNow);
}

CFixedClock::~CFixedClock()
{
    g_fixedMoment.store(m_previousMoment);
    SetClock(m_previous);
}

void CFixedClock::Set(std::time_t moment)
{
    g_fixedMoment.store(moment);
}

CScopedTimeZone::CScopedTimeZone(const char* zone)
{
    if (const char* previous = std::getenv("TZ")) {
        m_hadPrevious = true;
        m_previous = previous;
    }
    setenv("TZ", zone, 1);
    tzset();
}

CScopedTimeZone::~CScopedTimeZone()
{
    if (m_hadPrevious)
        setenv("TZ", m_previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace qmt_clock
