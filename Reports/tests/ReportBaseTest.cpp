// The report data base: the common keys, the period, weekday and time-span
// texts (with hostile formats from settings), the current ranges and the
// resolution of dynamic date ranges.

#include <Clock.h>
#include <FakeHost.h>
#include <RelativeDates.h>
#include <ReportBase.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <SettingsHost.h>
#include <QString>
#include <UserFormats.h>
#include <gtest/gtest.h>

using namespace qmt_reports;
using qmt_app_api::CResourceIdTable;

namespace {

// Tests the report base through reports loaded from in-memory settings and fake resources. The
// fixture installs both as process-wide sources; a test stores its keys, calls Load, and then
// checks the getters and formatted texts, so keys have to be stored before the load that should
// see them. The current ranges, the resolution of dynamic ranges and ReadSettingDate are called
// directly, without a report, under a CFixedClock where today matters.
DayNumber BaseDay(int year, int month, int day)
{
    return DateToDayNumber(static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                           static_cast<std::uint32_t>(year));
}

class ReportBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake resources answer with the word text and the id, which is why expected strings
        // below read like "text 50300" and show exactly which id was asked for.
        qmt_platform::SetCurrentResources(&m_resources);
        // Fixed date and time formats make the expected texts the same on every machine, whatever
        // its locale.
        m_settings.SetString("DateFormatAlways", u"Y-m-d");
        m_settings.SetString("TimeFormatAlways", u"H:i");
        qmt_toolkit::SetDisplaySources({&m_settings, nullptr});
    }
    // The sources point at members of the fixture, which is destroyed after each test, so they are
    // cleared here before they would dangle.
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    // A loaded report of the prefix "ReportCalendar".
    std::unique_ptr<CReportBase> Load()
    {
        ReportHost host;
        host.settings = &m_settings;
        host.reportTexts = &m_texts;
        // The prefix is put before the report's own keys, as in ReportCalendarTitle; shared keys
        // such as ReportsPeriodFormat go without it.
        auto report = std::make_unique<CReportBase>("ReportCalendar", qmt_app_api::ReportOutputPrint, host);
        report->LoadSettings();
        return report;
    }

    CSettings m_settings;
    fake_host::CResources m_resources;
    // Maps the report's text numbers to resource ids. Number 0 replaces a missing period start,
    // and 1 to 3 are the fixed time-span texts, so FormatTimeSpan kind 0 reads entry 1 and kind 2
    // reads entry 3.
    CResourceIdTable m_texts{{0, 50300}, {1, 50960}, {2, 50961}, {3, 50962}};
};

} // namespace

TEST_F(ReportBaseTest, CommonKeysAndTheEmptyTitle)
{
    // Nothing but the date and time formats is stored yet, so these are the built-in defaults.
    std::unique_ptr<CReportBase> defaults = Load();
    EXPECT_EQ(defaults->GetTitle(), u"");
    EXPECT_EQ(defaults->GetShowExtraTextOnEachPage(), kDefaultShowExtraTextOnEachPage);
    EXPECT_EQ(defaults->GetColorBar(), u"\u2588\u2588\u2588\u2588");
    EXPECT_EQ(defaults->GetNumberFormatter().m_precision, 2);
    EXPECT_EQ(defaults->GetHoursSuffix(), u"h");

    // Every value differs from its default, so a key that is not read shows up as a failure. The
    // space before hrs also checks that the suffix is not trimmed.
    m_settings.SetString("ReportCalendarTitle", u"Calendar");
    m_settings.SetString("ReportCalendarExtraText", u"Notes");
    m_settings.SetBool("ReportCalendarShowExtraText", true);
    m_settings.SetBool("ReportCalendarShowExtraTextOnEachPage", true);
    m_settings.SetInt("ReportsCustomDecimalPrecision", 4);
    m_settings.SetString("ReportsValueNotAvailable", u"n/a");
    m_settings.SetString("HoursSuffix", u" hrs");
    m_settings.SetString("ReportsColorBar", u"##");
    // Read back exactly as stored: the getter returns the format itself, with its placeholders not
    // filled in.
    m_settings.SetString("ReportsWeekdayNameHolidayFormat", u"%2 %1 [%3]");
    std::unique_ptr<CReportBase> stored = Load();
    EXPECT_EQ(stored->GetTitle(), u"Calendar");
    EXPECT_EQ(stored->GetExtraText(), u"Notes");
    EXPECT_TRUE(stored->GetShowExtraText());
    EXPECT_TRUE(stored->GetShowExtraTextOnEachPage());
    EXPECT_EQ(stored->GetNumberFormatter().m_precision, 4);
    EXPECT_EQ(stored->GetValueNotAvailable(), u"n/a");
    EXPECT_EQ(stored->GetHoursSuffix(), u" hrs");
    EXPECT_EQ(stored->GetColorBar(), u"##");
    EXPECT_EQ(stored->GetHolidayWeekdayNameFormat(), u"%2 %1 [%3]");

    // The title stored above is still there, so the flag is the one thing that changed since the
    // previous load.
    m_settings.SetBool("ReportCalendarEmptyTitle", true);
    EXPECT_EQ(Load()->GetTitle(), u"") << "an empty title wins over a stored one";
}

// The open schedule's user settings take precedence over the local ones for
// the report's own keys and the shared texts alike.
TEST_F(ReportBaseTest, TheSchedulesUserValuesOverrideTheLocalOnes)
{
    class CUserValues final : public ISettingsHost
    {
    public:
        bool FindUserValue(const char* key, std::u16string& value) override
        {
            // Compared in small letters, so that the answer does not depend on the case in which
            // the store passes the key.
            const std::string name = QString::fromLatin1(key).toLower().toStdString();
            if (name == "reportcalendartitle")
                value = u"User title";
            else if (name == "reportsperiodformat")
                value = u"%s to %s";
            else
                return false;
            return true;
        }
        bool GetOpenScheduleId(int&) override { return false; }
    } user;
    // Both keys also get a local value, so the test fails if the user's value merely fills a gap
    // instead of winning.
    m_settings.SetString("ReportCalendarTitle", u"Local title");
    m_settings.SetString("ReportsPeriodFormat", u"%s .. %s");
    m_settings.SetHost(&user);
    std::unique_ptr<CReportBase> report = Load();
    // The host is a local object while the settings belong to the fixture, so the pointer is taken
    // out before the object goes. The checks below still expect the user's values, which means
    // that Load must already have taken them in.
    m_settings.SetHost(nullptr);
    EXPECT_EQ(report->GetTitle(), u"User title");
    EXPECT_EQ(report->FormatPeriod(BaseDay(2024, 3, 1), BaseDay(2024, 3, 5), 0), u"2024-03-01 to 2024-03-05");
}

TEST_F(ReportBaseTest, PeriodsWeekdaysAndTimeSpans)
{
    std::unique_ptr<CReportBase> report = Load();
    // A start of 0 means no start day and is replaced by the report's text 0. A weekday base of
    // -1, like the 0 in the next call, leaves the weekday names out.
    EXPECT_EQ(report->FormatPeriod(0, BaseDay(2024, 3, 5), -1), u"text 50300 - 2024-03-05");
    EXPECT_EQ(report->FormatPeriod(BaseDay(2024, 3, 1), BaseDay(2024, 3, 5), 0), u"2024-03-01 - 2024-03-05");
    // 2451545 (1 January 2000) is a Saturday: the sixth name from 1000.
    EXPECT_EQ(report->FormatDateWithWeekday(2451545, 1000), u"text 1005 2000-01-01");
    // With a base id both ends get their weekday; the next day, a Sunday, takes the seventh name,
    // 1006.
    EXPECT_EQ(report->FormatPeriod(2451545, 2451546, 1000), u"text 1005 2000-01-01 - text 1006 2000-01-02");
    // Minutes wrap around the day of 1440: 1500 - 1440 = 60 is 01:00, and -60 + 1440 = 1380 is
    // 23:00. Kind 3 is the one that prints the two times.
    EXPECT_EQ(report->FormatTimeSpan(3, 1500, -60), u"01:00 - 23:00");
    EXPECT_EQ(report->FormatTimeSpan(3, 0, 1439), u"00:00 - 23:59");
    EXPECT_EQ(report->FormatTimeSpan(0, 1, 2), u"text 50960");
    EXPECT_EQ(report->FormatTimeSpan(2, 1, 2), u"text 50962");
    // Kinds outside 0 to 3 give an empty text on either side of the range.
    EXPECT_EQ(report->FormatTimeSpan(4, 1, 2), u"");
    EXPECT_EQ(report->FormatTimeSpan(-1, 1, 2), u"");
}

// Formats come from settings that anyone can edit: whatever they hold, only
// the two texts are inserted and nothing is read beyond them.
TEST_F(ReportBaseTest, HostileFormatsFallBackOrStayLiteral)
{
    struct Case
    {
        const char* key;
        const char16_t* format;
        // A plain function pointer, so the lambdas below must not capture anything; they get the
        // report as an argument instead.
        std::u16string (*run)(const CReportBase& report);
        const char16_t* expected;
    };
    auto period = [](const CReportBase& r) { return r.FormatPeriod(BaseDay(2024, 3, 1), BaseDay(2024, 3, 5), -1); };
    auto span = [](const CReportBase& r) { return r.FormatTimeSpan(3, 60, 120); };
    auto weekday = [](const CReportBase& r) { return r.FormatDateWithWeekday(2451545, 1000); };
    // The period and time-span formats are used when they hold exactly two %s, with %% giving a
    // percent sign; any other row falls back to the default with a dash. The weekday format has no
    // fallback: %1 becomes the name and %2 the date, and everything else is copied as it stands,
    // so %3 and %n appear in the result.
    const Case cases[] = {
        {"ReportsPeriodFormat", u"%s to %s", period, u"2024-03-01 to 2024-03-05"},
        {"ReportsPeriodFormat", u"%s%s%s%s%n", period, u"2024-03-01 - 2024-03-05"},
        {"ReportsPeriodFormat", u"%08x %p", period, u"2024-03-01 - 2024-03-05"},
        {"ReportsPeriodFormat", u"%d - %d", period, u"2024-03-01 - 2024-03-05"},
        {"ReportsPeriodFormat", u"%s", period, u"2024-03-01 - 2024-03-05"},
        {"ReportsPeriodFormat", u"100%% %s / %s", period, u"100% 2024-03-01 / 2024-03-05"},
        {"ReportsTimeOfDayStartEndFormat", u"%s%n%s", span, u"01:00 - 02:00"},
        {"ReportsTimeOfDayStartEndFormat", u"from %s until %s", span, u"from 01:00 until 02:00"},
        {"ReportsWeekdayNameFormat", u"%2, %1", weekday, u"2000-01-01, text 1005"},
        {"ReportsWeekdayNameFormat", u"%3 %s %n %1", weekday, u"%3 %s %n text 1005"},
        {"ReportsWeekdayNameFormat", u"%99!s! %2", weekday, u"%99!s! 2000-01-01"},
    };
    for (const Case& c : cases) {
        m_settings.SetString(c.key, c.format);
        // Loads a new report for each row, as the format is picked up when the settings are
        // loaded.
        EXPECT_EQ(c.run(*Load()), c.expected) << c.key << " case " << (&c - cases);
        // Taken out again so that the next row, which may test another key, starts from the
        // defaults.
        m_settings.Remove(c.key);
    }
}

TEST_F(ReportBaseTest, CurrentRangesFollowTheClock)
{
    // A day in February of a leap year, so a month end of the 29th shows that the real length of
    // the month is used.
    qmt_clock::CFixedClock clock(2024, 2, 10);
    DayNumber start = 0, end = 0;
    CReportBase::GetCurrentYearRange(start, end);
    EXPECT_EQ(start, BaseDay(2024, 1, 1));
    EXPECT_EQ(end, BaseDay(2024, 12, 31));
    CReportBase::GetCurrentMonthRange(start, end);
    EXPECT_EQ(start, BaseDay(2024, 2, 1));
    EXPECT_EQ(end, BaseDay(2024, 2, 29));
}

// A report's stored date as the settings store holds it: nothing stored and
// an empty value keep the report's own default; a date in the store's forms
// is that date; a value that holds no date reads as the store reads it,
// today.
TEST_F(ReportBaseTest, StoredDatesAndValuesThatHoldNoDate)
{
    qmt_clock::CFixedClock clock(2024, 5, 10);
    // Differs from both the stored date, 3 February, and today, 10 May, so the result shows which
    // of the three was taken.
    const DayNumber fallback = BaseDay(2024, 1, 31);
    const struct
    {
        const char* name;
        const char16_t* stored; // null: nothing stored
        DayNumber expected;
    } cases[] = {
        {"nothing stored", nullptr, fallback},
        {"an empty value", u"", fallback},
        {"as the store writes it", u"20240203", BaseDay(2024, 2, 3)},
        {"year, month and day", u"2024-02-03", BaseDay(2024, 2, 3)},
        {"day, month and year with points", u"3.2.2024", BaseDay(2024, 2, 3)},
        {"a word", u"soon", BaseDay(2024, 5, 10)},
        {"a month that is none", u"2024-13-01", BaseDay(2024, 5, 10)},
    };
    for (const auto& c : cases) {
        // Clears the previous row's value; without this the null row would only be right as long
        // as it came first.
        m_settings.Remove("ReportCalendarStartDate");
        if (c.stored != nullptr)
            m_settings.SetString("ReportCalendarStartDate", c.stored);
        EXPECT_EQ(ReadSettingDate(&m_settings, "ReportCalendarStartDate", fallback), c.expected) << c.name;
    }
    // Without a settings store there is nothing to read, and the fallback comes back as it does
    // for a missing key.
    EXPECT_EQ(ReadSettingDate(nullptr, "ReportCalendarStartDate", fallback), fallback);
}

TEST_F(ReportBaseTest, DynamicRangesFallBackClampAndNeverReverse)
{
    qmt_clock::CFixedClock clock(2024, 1, 17);
    struct Case
    {
        const char16_t* startExpression;
        const char16_t* endExpression;
        // Used where the expression is empty; an expression that is present but invalid gives
        // today instead.
        DayNumber start, end;                 // the caller's days
        DayNumber expectedStart, expectedEnd;
        // Counts both ends, so 15 to 21 January is 7 days and a range of a single day is 1.
        std::int32_t expectedDays;
    };
    const DayNumber today = BaseDay(2024, 1, 17);
    // Days outside the calendar are first brought to its nearest end, which turns 0 into
    // kFirstReportDay. An end before the start is then raised to the start: with a kept start of 1
    // March, the end d would be 17 January and becomes 1 March, one day in all. In the last row 17
    // January to 1 February is 15 + 1 = 16 days.
    const Case cases[] = {
        {u"w", u"w+6d", 0, 0, BaseDay(2024, 1, 15), BaseDay(2024, 1, 21), 7},
        {u"nonsense", u"d+1", 0, 0, today, BaseDay(2024, 1, 18), 2},        // invalid start: today
        {u"d", u"d-5", 0, 0, today, today, 1},                          // an end before the start
        {u"", u"", BaseDay(2024, 3, 1), BaseDay(2024, 3, 3), BaseDay(2024, 3, 1), BaseDay(2024, 3, 3), 3}, // kept
        {u"", u"d", BaseDay(2024, 3, 1), 0, BaseDay(2024, 3, 1), BaseDay(2024, 3, 1), 1},
        {u"", u"", BaseDay(1500, 1, 1), BaseDay(12000, 1, 1), kFirstReportDay, kLastReportDay,
         static_cast<std::int32_t>(kLastReportDay - kFirstReportDay + 1)},
        {u"", u"", 0, 0, kFirstReportDay, kFirstReportDay, 1},
        {u"d+99999999999y", u"", 0, BaseDay(2024, 2, 1), today, BaseDay(2024, 2, 1), 16}, // a huge count: today
    };
    for (const Case& c : cases) {
        // The call takes the two days as input and overwrites them with the resolved range, so it
        // works on copies, and the checks on them have to follow it.
        DayNumber start = c.start, end = c.end;
        EXPECT_EQ(CReportBase::ResolveDynamicDateRange(c.startExpression, c.endExpression, start, end),
                  c.expectedDays)
            << "case " << (&c - cases);
        EXPECT_EQ(start, c.expectedStart) << "case " << (&c - cases);
        EXPECT_EQ(end, c.expectedEnd) << "case " << (&c - cases);
    }
}
