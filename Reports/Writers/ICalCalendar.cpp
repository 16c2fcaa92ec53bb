/*
 * Builds iCalendar text from events and streams it to a file in batches. The CICalCalendar
 * constructor puts the calendar head into m_batch, AddEvent lets each event append its lines
 * there, and a full batch goes on to the file through WriteBatch. Save adds the closing line,
 * writes what is left and commits. A failure to make or write the file is kept in the batch until
 * Save raises it.
 */
#include "ICalCalendar.h"

#include <Clock.h>
#include <FileToolkit.h>
#include <Unicode.h>
#include <Uuid.h>

#include <cstdio>
#include <stdexcept>

namespace {

std::tm DayTime(DayNumber day, int hour, int minute)
{
    std::uint32_t month = 0;
    std::uint32_t dayOfMonth = 0;
    std::uint32_t year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    std::tm time{};
    // std::tm counts years from 1900 and months from 0: 31 January 2024 is stored as 124, 0, 31.
    // FormatICalDateTime adds both offsets back.
    time.tm_year = static_cast<int>(year) - 1900;
    time.tm_mon = static_cast<int>(month) - 1;
    time.tm_mday = static_cast<int>(dayOfMonth);
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

bool SameDate(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

const char* FrequencyName(ICalFrequency frequency)
{
    // In the order of ICalFrequency, whose values start at 1: ICalFrequencyWeekly is 5 and takes
    // names[4]. None and values out of range give null, and Write then leaves out the rule.
    static const char* const names[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    return frequency >= ICalFrequencySecondly && frequency <= ICalFrequencyYearly ? names[frequency - 1] : nullptr;
}

void WriteLine(std::string& out, std::string_view line)
{
    out += line;
    out += "\r\n";
}

} // namespace

CICalEvent::CICalEvent()
{
    const std::string uuid = qmt_uuid::NewUuid();
    // The UUID is plain ASCII, so widening it char by char is enough. If it is empty, AddEvent
    // supplies a UID.
    m_uid.assign(uuid.begin(), uuid.end());
}

void CICalEvent::SetStart(DayNumber day, int hour, int minute)
{
    m_start = DayTime(day, hour, minute);
}

void CICalEvent::SetStart(DayNumber day, const qmt_date_time::TTime& time)
{
    // Minutes count from midnight: 495 gives 8:15.
    SetStart(day, time.minutes / 60, time.minutes % 60);
}

void CICalEvent::SetEnd(DayNumber day, int hour, int minute)
{
    m_end = DayTime(day, hour, minute);
    m_noEnd = false;
}

void CICalEvent::SetEnd(DayNumber day, const qmt_date_time::TTime& time)
{
    SetEnd(day, time.minutes / 60, time.minutes % 60);
}

void CICalEvent::SetAllDayDates(DayNumber first, DayNumber last)
{
    m_start = DayTime(first, 0, 0);
    m_end = DayTime(last + 1, 0, 0);
    m_noEnd = false;
    m_dateOnly = true;
}

void CICalEvent::Write(std::string& out, const std::string& stamp, const std::string& fallbackUid) const
{
    out += "BEGIN:VEVENT\r\nDTSTART";
    out += m_dateOnly ? ";VALUE=DATE:" : ":";
    out += FormatICalDateTime(m_start, m_dateOnly, m_utc);
    out += "\r\n";
    // A date-only event whose end equals its start gets no DTEND, since the end is exclusive and
    // would leave it no day. SetAllDayDates for 31 January alone stores 1 February as the end, so
    // there DTEND is written.
    if (!m_noEnd && (!m_dateOnly || !SameDate(m_start, m_end))) {
        out += "DTEND";
        out += m_dateOnly ? ";VALUE=DATE:" : ":";
        out += FormatICalDateTime(m_end, m_dateOnly, m_utc);
        out += "\r\n";
    }
    out += "DTSTAMP:";
    out += stamp;
    out += "\r\n";
    // A UID is a TEXT value like any other: escaped, never able to break the
    // line.
    std::string line = "UID:";
    line += m_uid.empty() ? fallbackUid : EscapeICalText(ToUtf8(m_uid));
    WriteFoldedLine(out, line);
    if (!m_summary.empty()) {
        line = "SUMMARY:";
        line += EscapeICalText(ToUtf8(m_summary));
        WriteFoldedLine(out, line);
    }
    if (!m_description.empty()) {
        line = "DESCRIPTION:";
        line += EscapeICalText(ToUtf8(m_description));
        WriteFoldedLine(out, line);
    }
    if (const char* name = FrequencyName(m_frequency)) {
        line = "RRULE:FREQ=";
        line += name;
        if (m_byMonth >= 1 && m_byMonth <= 12)
            line += ";BYMONTH=" + std::to_string(m_byMonth);
        if ((m_byMonthDay >= 1 && m_byMonthDay <= 31) || m_byMonthDay == -1)
            line += ";BYMONTHDAY=" + std::to_string(m_byMonthDay);
        WriteFoldedLine(out, line);
    }
    out += "END:VEVENT\r\n";
}

CICalCalendar::CICalCalendar(std::u16string_view path, std::u16string productId)
{
    std::string& out = m_batch.Bytes();
    WriteLine(out, "BEGIN:VCALENDAR");
    WriteFoldedLine(out, "PRODID:" + EscapeICalText(ToUtf8(productId)));
    WriteLine(out, "VERSION:2.0");
    WriteLine(out, "CALSCALE:GREGORIAN");
    WriteLine(out, "METHOD:PUBLISH");
    // Nothing raised here leaves the constructor: the batch keeps it, later events are formatted
    // and dropped, and Save raises it.
    try {
        const std::time_t now = qmt_clock::Now();
        std::tm utc{};
        if (gmtime_r(&now, &utc) == nullptr)
            throw std::runtime_error("The current time cannot be written as a calendar stamp.");
        m_stamp = FormatICalDateTime(utc, false, true);
        if (!path.empty())
            m_file = std::make_unique<ftk::CAtomicFileWriter>(path);
    } catch (...) {
        m_batch.Fail(std::current_exception());
    }
}

// Defined here because the header only declares CAtomicFileWriter, and the unique_ptr needs the
// whole type to delete it.
CICalCalendar::~CICalCalendar() = default;

void CICalCalendar::WriteBatch(std::string_view bytes)
{
    if (m_file)
        m_file->Write(bytes.data(), bytes.size());
}

void CICalCalendar::AddEvent(const CICalEvent& event)
{
    ++m_events;
    // Without a UUID: the file's stamp, the event's place in the file and
    // its start make a UID that no other event of the file has.
    std::string fallback;
    // The third event may get 20240131T081500Z-3-20240201T090000@velmora. Write does not escape
    // this text, and it holds nothing that needs it.
    if (event.m_uid.empty())
        fallback = m_stamp + "-" + std::to_string(m_events) + "-" +
                   FormatICalDateTime(event.m_start, event.m_dateOnly, false) + "@velmora";
    event.Write(m_batch.Bytes(), m_stamp, fallback);
    m_batch.EndRow([this](std::string_view bytes) { WriteBatch(bytes); });
}

void CICalCalendar::Save()
{
    WriteLine(m_batch.Bytes(), "END:VCALENDAR");
    m_batch.Flush([this](std::string_view bytes) { WriteBatch(bytes); });
    // Must come before Commit: after a failed write the target would otherwise be replaced by an
    // incomplete calendar.
    m_batch.RethrowFailure();
    if (m_file)
        m_file->Commit();
}

std::string FormatICalDateTime(const std::tm& time, bool dateOnly, bool utc)
{
    char text[96];
    if (dateOnly) {
        std::snprintf(text, sizeof text, "%04d%02d%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
    } else {
        // `utc` only adds the "Z"; the time itself is not converted.
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", time.tm_year + 1900, time.tm_mon + 1,
                      time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec, utc ? "Z" : "");
    }
    return text;
}

std::string EscapeICalText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 8);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\n': out += "\\n"; break;
        case '\r':
            // CR LF is one line break; a lone CR is a line break too.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            out += "\\n";
            break;
        case '\t': out.push_back(c); break;
        default:
            // The cast matters: where char is signed, the bytes of a UTF-8 sequence are negative
            // and would be dropped as control characters.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
                out.push_back(c);
        }
    }
    return out;
}

void WriteFoldedLine(std::string& out, std::string_view line)
{
    if (line.size() <= 75) {
        WriteLine(out, line);
        return;
    }
    std::size_t counter = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        if ((lead & 0xE0) == 0xC0)
            length = 2;
        else if ((lead & 0xF0) == 0xE0)
            length = 3;
        else if ((lead & 0xF8) == 0xF0)
            length = 4;
        // A sequence cut short at the end of the line must not reach past it.
        length = std::min(length, line.size() - i);
        // The space that opens a continuation counts as an octet, so later pieces hold at most 74
        // of the text: 200 ASCII characters fold into 75, 74 and 51. A two-octet character met at
        // 74 moves whole to the next piece.
        if (counter + length > 75) {
            out += "\r\n ";
            counter = 1;
        }
        out.append(line, i, length);
        counter += length;
        i += length;
    }
    out += "\r\n";
}

std::string ToUtf8(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}
