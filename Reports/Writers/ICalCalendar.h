#pragma once
// The iCalendar writer of the calendar export (RFC 5545): events with
// floating local times or whole days, optional recurrence, written as they
// come into one UTF-8 file with CR LF line ends and content lines folded at
// 75 octets (never inside a UTF-8 sequence).
//
// Every event has a UID: a new UUID from the UUID service, or, when none can
// be made, one derived from the event's dates and its place in the file.
// Texts are escaped as TEXT values; line breaks of any kind (CR LF, LF, a
// lone CR) become "\n", other control characters are dropped, so nothing
// can end or break a content line early.

#include "RowBatch.h"

#include <DayNumber.h>
#include <Time.h>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ftk {
class CAtomicFileWriter;
}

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

// A calendar file written as its events come, a batch at a time, to a
// temporary file beside the target that replaces it when the calendar is
// saved: a failure keeps an older file, and the events of a calendar of any
// length are never held together.
class CICalCalendar
{
public:
    // Events for the file at `path`; an empty path writes nothing (the
    // events are made and dropped). The file's stamp is the moment the
    // calendar is made. A file that cannot be made fails Save.
    explicit CICalCalendar(std::u16string_view path, std::u16string productId = kProductId);
    ~CICalCalendar();
    CICalCalendar(const CICalCalendar&) = delete;
    CICalCalendar& operator=(const CICalCalendar&) = delete;

    // The product identifier of the files this system writes.
    static constexpr const char16_t* kProductId = u"-//Velmora//Velmora 6 Reports//EN";

    // Writes the event after those before it. Without a UID it gets one of
    // the file's stamp, its place in the file and its start.
    void AddEvent(const CICalEvent& event);
    std::size_t GetEventCount() const { return m_events; }
    // The most events held at once before they were written.
    std::size_t GetPeakEventsHeld() const { return m_batch.GetPeakRows(); }

    // Ends the file and replaces the target with it; any failure on the way
    // raises an exception and leaves an existing file as it was.
    void Save();

private:
    void WriteBatch(std::string_view bytes);

    std::unique_ptr<ftk::CAtomicFileWriter> m_file;
    std::string m_stamp;
    std::size_t m_events = 0;
    qmt_writers::CRowBatch m_batch;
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
