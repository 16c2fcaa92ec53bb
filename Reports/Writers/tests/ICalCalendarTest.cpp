// The iCalendar writer: date forms, escaping, folding at 75 octets, the
// lines of an event, UIDs with and without a UUID, the whole file.

#include "ICalCalendar.h"
#include "WrittenFiles.h"

#include <Clock.h>
#include <Uuid.h>
#include <gtest/gtest.h>
#include <sstream>

using namespace std::literals;

namespace {

// Takes the year first, as dates are written in these tests, and hands the parts on in the order
// DateToDayNumber expects: month, day, year.
DayNumber Day(int year, int month, int day)
{
    return DateToDayNumber(static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                           static_cast<std::uint32_t>(year));
}

// Writes one event alone, without a calendar around it. The stamp is fixed and must match the
// DTSTAMP line that EventLines expects.
std::string EventText(const CICalEvent& event)
{
    std::string out;
    event.Write(out, "20240131T081500Z", "fallback@velmora");
    return out;
}

TEST(ICalendar, EscapingOfTextValues)
{
    // A comma, a semicolon and a backslash each get a backslash. CR LF, a lone LF and a lone CR
    // each become one \n, so "\r\r\n" gives two: the first CR stands alone and the rest is a pair.
    // Other controls and DEL vanish, but a tab stays. The sv suffix keeps the text going past its
    // embedded NUL.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Früh, Spät; Nacht", "Früh\\, Spät\\; Nacht"},
        {"back\\slash", "back\\\\slash"},
        {"one\r\ntwo", "one\\ntwo"},
        {"one\ntwo", "one\\ntwo"},
        {"lone\rcr", "lone\\ncr"},
        {"cr\r\r\nlf", "cr\\n\\nlf"},
        {"bell\x07 nul\0 del\x7f esc\x1b"sv, "bell nul del esc"},
        {"tab\tstays", "tab\tstays"},
        {"\\n literal", "\\\\n literal"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeICalText(text), escaped) << text;
}

TEST(ICalendar, DateTimeForms)
{
    // A tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024. The seconds
    // stay 0 from the initialisation and show up as the final "00".
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 0;
    time.tm_mday = 31;
    time.tm_hour = 8;
    time.tm_min = 15;
    // The first flag selects the date-only form and wins over the second, which adds the "Z": with
    // both set there is neither a time nor a "Z".
    EXPECT_EQ(FormatICalDateTime(time, true, false), "20240131");
    EXPECT_EQ(FormatICalDateTime(time, true, true), "20240131");
    EXPECT_EQ(FormatICalDateTime(time, false, false), "20240131T081500");
    EXPECT_EQ(FormatICalDateTime(time, false, true), "20240131T081500Z");
}

// The physical lines of folded output, each checked for CR LF and length.
std::vector<std::string> PhysicalLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos);
        lines.push_back(text.substr(start, end - start));
        // size() counts bytes, not characters, which is what the limit is about; the CR LF itself
        // is not part of the 75.
        EXPECT_LE(lines.back().size(), 75u) << lines.back();
        // The text was split at CR LF pairs, so a CR or LF still found here stood alone.
        EXPECT_EQ(lines.back().find('\r'), std::string::npos);
        EXPECT_EQ(lines.back().find('\n'), std::string::npos);
        start = end + 2;
    }
    return lines;
}

bool IsContinuation(unsigned char c)
{
    // The bytes of a UTF-8 character after its first have the form 10xxxxxx. For "ä" (C3 A4), A4
    // masked gives 80 and is a continuation, while C3 gives C0 and is not.
    return (c & 0xC0) == 0x80;
}

TEST(ICalendar, FoldingAtSeventyFiveOctetsNeverSplitsACharacter)
{
    struct Case
    {
        std::string line;
        // The expected octets of each physical line, counting the blank that starts a continuation
        // line but not the CR LF.
        std::vector<std::size_t> lengths;
    };
    // A first line takes 75 octets, a continuation 74 and its blank. "SUMMARY:" with 100 letters
    // has 108 octets: 75, then 33 and the blank make 34. With 60 umlauts it has 128: after 33 of
    // them the line is at 74, another would reach 76, so 27 umlauts (54) and the blank give 55.
    const Case cases[] = {
        {std::string(75, 'a'), {75}},
        {"SUMMARY:" + std::string(100, 'a'), {75, 34}},
        {std::string(75 + 74, 'b'), {75, 75}},
        {std::string(75 + 75, 'b'), {75, 75, 2}},
        // Two-byte umlauts after an odd start: the fold comes before a pair.
        {"SUMMARY:" + [] {
             // Built in a loop because the repeating string constructor takes a single char, and
             // "ä" is two bytes.
             std::string s;
             for (int i = 0; i < 60; ++i)
                 s += "ä";
             return s;
         }(),
         {74, 55}},
        // A four-byte character that would straddle the limit moves down whole.
        {std::string(73, 'c') + "\xF0\x9F\x98\x80" + "d", {73, 6}},
        {std::string(72, 'c') + "\xE2\x82\xAC" + "d", {75, 2}},
    };
    for (const Case& c : cases) {
        std::string out;
        WriteFoldedLine(out, c.line);
        const std::vector<std::string> lines = PhysicalLines(out);
        std::vector<std::size_t> lengths;
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lengths.push_back(lines[i].size());
            if (i > 0) {
                // These two stop the test on failure because the next check reads the character
                // after the blank.
                ASSERT_EQ(lines[i][0], ' ');
                ASSERT_GT(lines[i].size(), 1u);
                EXPECT_FALSE(IsContinuation(static_cast<unsigned char>(lines[i][1])));
            }
            // Unfolds by dropping exactly one blank per continuation line, so a blank belonging to
            // the text would survive and a lost one would show in the comparison.
            joined += i == 0 ? lines[i] : lines[i].substr(1);
        }
        EXPECT_EQ(lengths, c.lengths) << c.line;
        EXPECT_EQ(joined, c.line);
    }
}

TEST(ICalendar, EventLines)
{
    // Never passed on: it works by being alive, so it has to be declared before the events are
    // made.
    qmt_uuid::CFixedUuids uuids;
    struct Case
    {
        const char* name;
        std::function<void(CICalEvent&)> fill;
        // Only the beginning of the event, up to DTSTAMP; UID, rule and end are checked separately
        // below.
        std::string text;
    };
    const std::string stamp = "DTSTAMP:20240131T081500Z\r\n";
    // The DTEND of an all-day event is exclusive: 3 to 5 May ends on 20240506, and 31 December
    // ends on the first day of the next year. Cases that set no end expect no DTEND line.
    const Case cases[] = {
        {"AllDayOverThreeDays", [](CICalEvent& e) { e.SetAllDayDates(Day(2024, 5, 3), Day(2024, 5, 5)); },
         "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240503\r\nDTEND;VALUE=DATE:20240506\r\n" + stamp},
        {"AllDayAtTheEndOfAYear", [](CICalEvent& e) { e.SetAllDayDates(Day(2024, 12, 31), Day(2024, 12, 31)); },
         "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20241231\r\nDTEND;VALUE=DATE:20250101\r\n" + stamp},
        {"SingleDay",
         [](CICalEvent& e) {
             // Midnight alone would still be a timed start; m_dateOnly turns the line into
             // VALUE=DATE.
             e.SetStart(Day(2024, 2, 29), 0, 0);
             e.m_dateOnly = true;
             e.m_frequency = ICalFrequencyYearly;
         },
         "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240229\r\n" + stamp},
        {"Timed",
         [](CICalEvent& e) {
             e.SetStart(Day(2024, 5, 3), 8, 0);
             // TTime counts minutes from midnight: 16 * 60 + 30 = 990 is written as 163000.
             qmt_date_time::TTime end;
             end.minutes = 16 * 60 + 30;
             e.SetEnd(Day(2024, 5, 3), end);
         },
         "BEGIN:VEVENT\r\nDTSTART:20240503T080000\r\nDTEND:20240503T163000\r\n" + stamp},
        {"TimedWithoutEnd", [](CICalEvent& e) { e.SetStart(Day(2024, 5, 3), 22, 5); },
         "BEGIN:VEVENT\r\nDTSTART:20240503T220500\r\n" + stamp},
        {"TimedFromTimesOfDay",
         [](CICalEvent& e) {
             // Uses the SetStart overload that takes a TTime instead of hour and minute. The end
             // lies on the following day, at its last minute, 1439.
             qmt_date_time::TTime start;
             start.minutes = 7 * 60 + 45;
             qmt_date_time::TTime end;
             end.minutes = 23 * 60 + 59;
             e.SetStart(Day(2024, 5, 3), start);
             e.SetEnd(Day(2024, 5, 4), end);
         },
         "BEGIN:VEVENT\r\nDTSTART:20240503T074500\r\nDTEND:20240504T235900\r\n" + stamp},
    };
    for (const Case& c : cases) {
        CICalEvent event;
        c.fill(event);
        const std::string text = EventText(event);
        EXPECT_EQ(text.substr(0, c.text.size()), c.text) << c.name;
        // Only the common start of the fixed UUIDs is compared, so the cases do not depend on
        // their order.
        EXPECT_NE(text.find("\r\nUID:00000000-0000-4000-8000-"), std::string::npos) << c.name;
        EXPECT_TRUE(text.ends_with("END:VEVENT\r\n")) << c.name;
        // SingleDay is the one case that sets a frequency. The name is a char pointer, so the
        // std::string is needed to compare text and not addresses.
        EXPECT_EQ(text.find("RRULE") != std::string::npos, c.name == std::string("SingleDay")) << c.name;
    }
}

TEST(ICalendar, RecurrenceNames)
{
    // The line end right after the name shows that month and day, left unset, add nothing to the
    // rule.
    const std::pair<ICalFrequency, const char*> cases[] = {
        {ICalFrequencySecondly, "SECONDLY"}, {ICalFrequencyMinutely, "MINUTELY"}, {ICalFrequencyHourly, "HOURLY"},
        {ICalFrequencyDaily, "DAILY"},       {ICalFrequencyWeekly, "WEEKLY"},     {ICalFrequencyMonthly, "MONTHLY"},
        {ICalFrequencyYearly, "YEARLY"}};
    for (const auto& [frequency, name] : cases) {
        CICalEvent event;
        event.m_frequency = frequency;
        EXPECT_NE(EventText(event).find(std::string("\r\nRRULE:FREQ=") + name + "\r\n"), std::string::npos);
    }
    // Numbers that are none of the seven frequencies must drop the whole RRULE line, not write an
    // empty one.
    for (const int other : {0, 8, -1}) {
        CICalEvent event;
        event.m_frequency = static_cast<ICalFrequency>(other);
        EXPECT_EQ(EventText(event).find("RRULE"), std::string::npos) << other;
    }
}

// The month and the day of a yearly rule, each at its edges: a birthday on
// 29 February recurs on the last day of February (-1) in other years.
TEST(ICalendar, RecurrenceMonthAndDayWithinTheirRanges)
{
    const struct
    {
        int month, day;
        // Ends with its CR LF, so that a further rule part, or a longer number after
        // "BYMONTHDAY=1", cannot pass unnoticed.
        const char* rule;
    } cases[] = {
        {2, -1, "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"},
        {1, 1, "RRULE:FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=1\r\n"},
        {12, 31, "RRULE:FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=31\r\n"},
        {0, 0, "RRULE:FREQ=YEARLY\r\n"},
        {13, 32, "RRULE:FREQ=YEARLY\r\n"},
        {-1, -2, "RRULE:FREQ=YEARLY\r\n"},
    };
    for (const auto& c : cases) {
        CICalEvent event;
        event.m_frequency = ICalFrequencyYearly;
        event.m_byMonth = c.month;
        event.m_byMonthDay = c.day;
        EXPECT_NE(EventText(event).find(std::string("\r\n") + c.rule), std::string::npos)
            << c.month << "/" << c.day << ":\n"
            << EventText(event);
    }
}

TEST(ICalendar, HostileTextsStayInsideTheirContentLine)
{
    CICalEvent event;
    event.m_summary = u"Nacht\rBEGIN:VEVENT";
    // The s suffix builds the string with its length; from a plain pointer it would end at the NUL
    // and lose the "y".
    event.m_description = u"a\r\nEND:VCALENDAR\nx\u0000y"s;
    const std::string text = EventText(event);
    EXPECT_NE(text.find("SUMMARY:Nacht\\nBEGIN:VEVENT\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DESCRIPTION:a\\nEND:VCALENDAR\\nxy\r\n"), std::string::npos) << text;
    // Splitting the event also runs the checks of PhysicalLines, so a bare CR or LF left over from
    // the texts fails here.
    for (const std::string& line : PhysicalLines(text))
        EXPECT_TRUE(line != "BEGIN:VEVENT" || text.find(line) == 0) << line;
}

// The whole file: the stamp of the moment the calendar was made on every
// event, UIDs of the stamp, place and start where no UUID could be made; a
// calendar that is not saved, or not writable, keeps an older file.
TEST(ICalendar, WholeFileWithStampAndUidsEvenWithoutUuids)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("vm_ical_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "calendar.ics";
    qmt_clock::CFixedClock clock(1706688900); // 2024-01-31 08:15:00 UTC
    // A calendar without events still writes its frame, and this file is the older one for what
    // follows.
    CICalCalendar(path.u16string()).Save();
    EXPECT_EQ(written_files::FileBytes(path),
              "BEGIN:VCALENDAR\r\nPRODID:-//Velmora//Velmora 6 Reports//EN\r\nVERSION:2.0\r\n"
              "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nEND:VCALENDAR\r\n");

    CICalCalendar calendar(path.u16string());
    {
        qmt_uuid::CFailingUuids failing;
        // Both events start on the same day and share the stamp, so only the running number, 1 and
        // 2, keeps their UIDs apart.
        for (int i = 0; i < 2; ++i) {
            CICalEvent event;
            EXPECT_TRUE(event.m_uid.empty());
            event.SetAllDayDates(Day(2024, 5, 3), Day(2024, 5, 3));
            calendar.AddEvent(event);
        }
    }
    {
        // The failing source has ended with its block, so this event gets a real UUID, the first
        // of the fixed ones.
        qmt_uuid::CFixedUuids uuids;
        CICalEvent event;
        event.m_summary = u"Urlaub";
        calendar.AddEvent(event);
    }
    EXPECT_EQ(calendar.GetEventCount(), 3u);
    {
        // Goes out of scope without Save while the other calendar for the same path is still open;
        // its event must not reach the file.
        CICalCalendar unsaved(path.u16string());
        unsaved.AddEvent(CICalEvent());
    }
    calendar.Save();
    const std::string text = written_files::FileBytes(path);
    EXPECT_NE(text.find("UID:20240131T081500Z-1-20240503@velmora\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("UID:20240131T081500Z-2-20240503@velmora\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("UID:00000000-0000-4000-8000-000000000001\r\nSUMMARY:Urlaub\r\n"), std::string::npos);
    std::size_t stamps = 0;
    for (std::size_t at = text.find("DTSTAMP:20240131T081500Z\r\n"); at != std::string::npos;
         at = text.find("DTSTAMP:", at + 1))
        ++stamps;
    EXPECT_EQ(stamps, 3u);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n"));

    // The folder does not exist, yet neither the constructor nor AddEvent raises; the failure
    // comes out in Save.
    CICalCalendar missing((folder / "missing" / "calendar.ics").u16string());
    missing.AddEvent(CICalEvent());
    EXPECT_THROW(missing.Save(), std::exception);
    // Only calendar.ics may remain: neither the unsaved nor the failed calendar leaves a file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}

} // namespace
