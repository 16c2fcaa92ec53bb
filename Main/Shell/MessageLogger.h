#pragma once
// The application's in-memory message log: noteworthy events that are not
// worth a message box (failed requests, configuration files that could not be
// read or written, automatic runs, texts sent by plug-ins). Nothing writes it
// to a file; the diagnostics dialog shows it. User-interface thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

class CMessageLogger
{
public:
    struct Entry
    {
        std::int64_t time; // seconds since 1970-01-01 00:00 UTC
        std::u16string text;
    };
    using Clock = std::function<std::int64_t()>;

    static constexpr std::uint64_t DefaultMaximum = 1000;

    // The clock defaults to the system time; tests pass their own.
    explicit CMessageLogger(Clock clock = {});

    // Adds an entry at the front and drops the oldest beyond the maximum.
    void Log(std::u16string_view text);

    // Sets the largest number of entries kept and drops the oldest at once.
    void SetMaximum(std::uint64_t maximum);
    std::uint64_t GetMaximum() const { return m_maximum; }

    // The maximum that the setting value stands for: the 32-bit value widened
    // with its sign and taken as unsigned, so a negative value is no limit
    // and 0 keeps no entry.
    static std::uint64_t MaximumFromSetting(std::int32_t value);

    // Newest first.
    const std::deque<Entry>& GetEntries() const { return m_entries; }

private:
    void Trim();

    std::uint64_t m_maximum = DefaultMaximum;
    std::deque<Entry> m_entries;
    Clock m_clock;
};
