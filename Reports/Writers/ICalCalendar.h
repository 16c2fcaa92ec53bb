#pragma once
// The iCalendar writer of the calendar export (RFC 5545): events with
// floating local times or whole days, optional recurrence, written as one
// UTF-8 file with CR LF line ends and content lines folded at 75 octets
// (never inside a UTF-8 sequence).
//
// Every event has a UID: a new UUID from the UUID service, or, when none can
// be made, one derived from the event's dates and its place in the file.
// Texts are escaped as TEXT values; line breaks of any kind (CR LF, LF, a
// lone CR) become "\n", other control characters are dropped, so nothing
// can end or break a content line early.

#include <DayNumber.h>
#include <Time.h>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Recurrence frequencies of an event (none or the RRULE FREQ value).
enum ICalFrequency : std::int32_t
{
    ICalFrequencyNone = 0,
    ICalFrequencySecondly = 1,
    ICalFrequencyMinutely = 2,
    ICalFrequencyHourly = 3,
    ICalFrequencyDaily = 4,
    ICalFrequencyWeekly = 5,
    ICalFrequencyMonthly = 6,
    ICalFrequencyYearly = 7,
};

class CICalEvent
{
public:
    // Both times zeroed, no end, floating times, not date only, a new UID.
    CICalEvent();

    // The day at hour:minute:00; the flags stay as they are.
    void SetStart(DayNumber day, int hour, int minute);
    void SetStart(DayNumber day, const qmt_date_time::TTime& time);
    // The same for the end; the event then has an end.
    void SetEnd(DayNumber day, int hour, int minute);
    void SetEnd(DayNumber day, const qmt_date_time::TTime& time);
    // Whole days from `first` to `last`: the end is the day after `last`
    // (exclusive, as RFC 5545 counts it); date only.
    void SetAllDayDates(DayNumber first, DayNumber last);

    // Appends the event's lines with the file's stamp. `fallbackUid` stands
    // in for an empty UID.
    void Write(std::string& out, const std::string& stamp, const std::string& fallbackUid = {}) const;

    std::tm m_start{};
    std::tm m_end{};
    bool m_noEnd = true;
    bool m_utc = false;
    bool m_dateOnly = false;
    std::u16string m_summary;
    std::u16string m_description;
    std::u16string m_uid;
    ICalFrequency m_frequency = ICalFrequencyNone;
    // With a frequency: the month (1 to 12) and the day of the month (1 to
    // 31, or -1 the last day) the rule is limited to; 0 leaves the part out.
    std::int32_t m_byMonth = 0;
    std::int32_t m_byMonthDay = 0;
};

class CICalCalendar
{
public:
    explicit CICalCalendar(std::u16string productId = kProductId);
    ~CICalCalendar();
    CICalCalendar(const CICalCalendar&) = delete;
    CICalCalendar& operator=(const CICalCalendar&) = delete;

    // The product identifier of the files this system writes.
    static constexpr const char16_t* kProductId = u"-//Velmora//Velmora 6 Reports//EN";

    // The whole file: header lines, every event in order, the end line.
    std::string Build() const;
    // Writes the file to a temporary file beside the path and renames it
    // over the path; any failure raises an exception and leaves an existing
    // file as it was.
    void Save(const std::u16string& path) const;

    std::u16string m_productId;
    std::vector<std::unique_ptr<CICalEvent>> m_events;
};

// 20240131 (date only) or 20240131T081500, with "Z" for UTC times.
std::string FormatICalDateTime(const std::tm& time, bool dateOnly, bool utc);
// A TEXT value: backslash, semicolon and comma escaped, every line break
// (CR LF, LF, lone CR) written as "\n", other control characters dropped.
std::string EscapeICalText(std::string_view utf8);
// Appends the content line folded at 75 octets (never inside a UTF-8
// sequence), each piece ended with CR LF.
void WriteFoldedLine(std::string& out, std::string_view line);
// The UTF-8 text (unpaired surrogates as U+FFFD).
std::string ToUtf8(std::u16string_view text);
