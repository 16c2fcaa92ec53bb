#include "Clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace qmt_clock {
namespace {

std::atomic<ClockFunction> g_clock{nullptr};
// The moment a CFixedClock installed; read by FixedNow.
std::atomic<std::time_t> g_fixedMoment{0};

std::time_t FixedNow()
{
    return g_fixedMoment.load();
}

// localtime_r does not promise to read the time zone again, and tzset reads
// the zone file (a stat of /etc/localtime at least) at every call, while a
// plan's repaint asks for today once per cell. So the zone is read again
// when TZ differs from its last reading (a test, or the user, changed it) or
// a second has passed since (the system's zone was changed).
void RefreshTimeZone()
{
    static std::mutex mutex;
    static bool read = false;
    static std::optional<std::string> lastZone;
    static std::chrono::steady_clock::time_point lastRead;
    const std::lock_guard<std::mutex> lock(mutex);
    const char* zone = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    const bool sameZone = zone != nullptr ? lastZone.has_value() && *lastZone == zone : !lastZone.has_value();
    if (read && sameZone && now - lastRead < std::chrono::seconds(1))
        return;
    tzset();
    read = true;
    lastZone = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
    lastRead = now;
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
    RefreshTimeZone();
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
