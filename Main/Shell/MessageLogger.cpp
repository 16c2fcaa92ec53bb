/*
 * Keeps a bounded message list: entries enter at the front and Trim drops them from the back,
 * after each addition and each change of the maximum.
 */
#include "MessageLogger.h"

#include <ctime>

CMessageLogger::CMessageLogger(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

void CMessageLogger::Log(std::u16string_view text)
{
    m_entries.push_front(Entry{m_clock(), std::u16string(text)});
    Trim();
}

void CMessageLogger::SetMaximum(std::uint64_t maximum)
{
    m_maximum = maximum;
    Trim();
}

std::uint64_t CMessageLogger::MaximumFromSetting(std::int32_t value)
{
    // -1 becomes 18446744073709551615, which the entry count cannot exceed.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

void CMessageLogger::Trim()
{
    while (m_entries.size() > m_maximum)
        m_entries.pop_back();
}
