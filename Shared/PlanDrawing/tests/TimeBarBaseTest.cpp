// The time bar: spans of months and weeks aligned to the day columns, day
// colours for weekends, holidays and today, the row layout with its end
// kind, row heights, the layout setting kept within the kinds, and its
// pixels at screen and print resolution.

#include "TimeBarBase.h"

#include "Clock.h"
#include "Data.h"
#include "DayNumber.h"
#include "PainterDC.h"
#include "PlanBaseTestHost.h"
#include "PlanFonts.h"
#include "RecordingDC.h"
#include "UserFormats.h"

#include <QImage>
#include <cctype>
#include <gtest/gtest.h>

using namespace qmt_plan;
using qmt_draw::CRecordingDC;
using qmt_draw::RecordedCall;

namespace {

// A holiday for the second half of Sunday 17 March 2024 and a whole one on
// Monday 1 April 2024.
const char16_t* kHolidays = uR"({"holiday": {"cu": [
    {"id": 1, "date": "2024-03-17", "name": "Half", "time_of_day": 2},
    {"id": 2, "date": "2024-04-01", "name": "Whole", "time_of_day": 0},
    {"id": 3, "date": "2024-03-18", "name": "Morning", "time_of_day": 1}
]}})";

constexpr COLORREF kGreen = qmt_draw::RGB(128, 255, 0);
constexpr COLORREF kYellow = qmt_draw::RGB(255, 255, 128);

class TimeBarBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { qmt_toolkit::SetDisplaySources({host.settings.get(), nullptr}); }
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }

    // A bar of one row kind, 10 units per day, fonts for the context.
    void Prepare(CTimeBarBase& bar, qmt_draw::IDeviceContext& dc, std::vector<int> layout)
    {
        bar.LoadSettings();
        bar.m_rowLayout = std::move(layout);
        bar.m_columns.width = 10;
        bar.UpdateFonts(dc);
    }

    std::vector<RecordedCall> Texts(const CRecordingDC& dc)
    {
        return dc.CallsOfKind(RecordedCall::Kind::TextLine);
    }

    PlanBaseTestHost host;
};

} // namespace

TEST_F(TimeBarBaseTest, MonthCellStartsAtTheFirstDateAndTheNextAtTheFirstOfTheMonth)
{
    host.strings[922] = u"March";
    host.strings[923] = u"April";
    CTimeBarBase bar;
    CRecordingDC dc;
    Prepare(bar, dc, {kTimeBarMonth});
    bar.Draw(dc, DateToDayNumber(3, 15, 2024), {0, 0, 400, 50});
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"March");
    // 15 to 31 March: 170 units; "March" is 50 wide, centred at 85.
    qmt_draw::POINT at{60, 0};
    dc.LPtoDP(&at, 1);
    EXPECT_DOUBLE_EQ(texts[0].deviceX, at.x);
    EXPECT_EQ(texts[1].text, u"April");
    // April runs past the bar: centred in its visible part 170 to 400.
    at = {260, 0};
    dc.LPtoDP(&at, 1);
    EXPECT_DOUBLE_EQ(texts[1].deviceX, at.x);
    // Only the right edge inside the bar gets its vertical line.
    const auto lines = dc.CallsOfKind(RecordedCall::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from.x, 170);
}

TEST_F(TimeBarBaseTest, WeekCellsFollowTheWeekNumberingSystem)
{
    struct Case
    {
        int system;
        int firstEdge;
        const char16_t* firstText;
    };
    // Wednesday 6 March 2024: American weeks end on Saturday, ISO weeks on
    // Sunday. A caption short enough for the first, partial week.
    const Case cases[] = {{1, 40, u"W10"}, {0, 50, u"W10"}, {2, 30, u"W10"}};
    for (const Case& c : cases) {
        host.settings->SetInt("WeekNumberingSystemAlways", c.system);
        host.strings[1040] = u"W%1";
        CTimeBarBase bar;
        CRecordingDC dc;
        Prepare(bar, dc, {kTimeBarWeek});
        bar.Draw(dc, DateToDayNumber(3, 6, 2024), {0, 0, 200, 50});
        const auto lines = dc.CallsOfKind(RecordedCall::Kind::Line);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].from.x, c.firstEdge) << c.system;
        EXPECT_EQ(lines[1].from.x, c.firstEdge + 70) << c.system;
        EXPECT_EQ(Texts(dc)[0].text, c.firstText) << c.system;
    }
    // A caption with a printf conversion is shown as it stands, never formatted.
    host.strings[1040] = u"%s%d";
    CTimeBarBase bar;
    CRecordingDC dc;
    Prepare(bar, dc, {kTimeBarWeek});
    bar.Draw(dc, DateToDayNumber(3, 6, 2024), {0, 0, 200, 50});
    EXPECT_EQ(Texts(dc)[0].text, u"%s%d");
}

// Year, month and week labels only where they fit their span (every
// character 10 wide): a label wider than its span, or than the part of it
// the bar shows, is left out instead of running into its neighbours.
TEST_F(TimeBarBaseTest, SpanLabelsOnlyWhereTheyFit)
{
    host.settings->SetInt("WeekNumberingSystemAlways", 0);
    host.strings[1040] = u"Week %1";
    host.strings[922] = u"March";
    host.strings[923] = u"April";
    struct Case
    {
        const char* what;
        int kind;
        DayNumber first;
        int dayWidth;
        int barRight;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {"weeks of 70 hold \"Week 10\"", kTimeBarWeek, DateToDayNumber(3, 4, 2024), 10, 210,
         {u"Week 10", u"Week 11", u"Week 12"}},
        {"weeks of 63 hold none", kTimeBarWeek, DateToDayNumber(3, 4, 2024), 9, 189, {}},
        {"a first week of 3 days is left out", kTimeBarWeek, DateToDayNumber(3, 8, 2024), 10, 170,
         {u"Week 11", u"Week 12"}},
        {"the last week shown for 6 days is left out", kTimeBarWeek, DateToDayNumber(3, 4, 2024), 10, 130,
         {u"Week 10"}},
        {"4 days of March cannot hold it, April can", kTimeBarMonth, DateToDayNumber(3, 28, 2024), 10, 400,
         {u"April"}},
        {"5 days of March hold it", kTimeBarMonth, DateToDayNumber(3, 27, 2024), 10, 400, {u"March", u"April"}},
    };
    for (const Case& c : cases) {
        CTimeBarBase bar;
        CRecordingDC dc;
        Prepare(bar, dc, {c.kind});
        bar.m_columns.width = c.dayWidth;
        bar.Draw(dc, c.first, {0, 0, c.barRight, 50});
        std::vector<std::u16string> texts;
        for (const RecordedCall& call : Texts(dc))
            texts.push_back(call.text);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

TEST_F(TimeBarBaseTest, DayCellsTakeWeekendHolidayAndTodayColours)
{
    qmt_data::CData data;
    ASSERT_TRUE(data.Load(kHolidays, false, nullptr, nullptr));
    host.SetData(&data);
    CTimeBarBase bar;
    CRecordingDC dc;
    Prepare(bar, dc, {kTimeBarDay});
    // Saturday 16 to Monday 18 March 2024, then 1 April.
    bar.Draw(dc, DateToDayNumber(3, 16, 2024), {0, 0, 30, 40});
    auto fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
    // The row, Saturday, Sunday and its right half (the afternoon off),
    // Monday and its right half (the morning off).
    ASSERT_EQ(fills.size(), 6u);
    EXPECT_EQ(fills[1].rect, (qmt_draw::RECT{0, 0, 10, 40}));
    EXPECT_EQ(fills[1].brush.lbColor, kGreen);
    EXPECT_EQ(fills[2].rect, (qmt_draw::RECT{10, 0, 20, 40}));
    EXPECT_EQ(fills[2].brush.lbColor, kGreen);
    EXPECT_EQ(fills[3].rect, (qmt_draw::RECT{15, 0, 20, 40}));
    EXPECT_EQ(fills[3].brush.lbColor, kYellow);
    EXPECT_EQ(fills[4].rect, (qmt_draw::RECT{20, 0, 30, 40}));
    EXPECT_EQ(fills[4].brush.lbColor, kYellow);
    EXPECT_EQ(fills[5].rect, (qmt_draw::RECT{25, 0, 30, 40}));
    EXPECT_EQ(fills[5].brush.lbColor, qmt_draw::RGB(255, 255, 255));

    dc.ClearCalls();
    bar.Draw(dc, DateToDayNumber(4, 1, 2024), {0, 0, 10, 40});
    EXPECT_EQ(dc.CallsOfKind(RecordedCall::Kind::Fill)[1].brush.lbColor, kYellow);

    // Today wins over the holiday when the window asks for it.
    {
        const qmt_clock::CFixedClock today(1711972800); // 1 April 2024, noon
        bar.m_formatTodayCell = true;
        dc.ClearCalls();
        bar.Draw(dc, DateToDayNumber(4, 1, 2024), {0, 0, 10, 40});
        fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[1].brush.lbColor, qmt_draw::RGB(255, 204, 128));
    }

    // A data module that is not loaded shows no holidays.
    data.Clear();
    dc.ClearCalls();
    bar.m_formatTodayCell = false;
    bar.Draw(dc, DateToDayNumber(4, 1, 2024), {0, 0, 10, 40});
    EXPECT_EQ(dc.CallsOfKind(RecordedCall::Kind::Fill)[1].brush.lbColor, qmt_draw::RGB(255, 255, 255));
}

// Day columns too narrow for one of the full weekday names show the short
// names in the whole row instead of cut ones; the recording context's
// characters are 10 wide, "Wednesday" is the widest name.
TEST_F(TimeBarBaseTest, NarrowDayColumnsShowTheShortWeekdayNames)
{
    const char16_t* names[7] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};
    const char16_t* shortNames[7] = {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"};
    for (int i = 0; i < 7; ++i) {
        host.strings[1000 + i] = names[i];
        host.strings[1020 + i] = shortNames[i];
    }
    struct Case
    {
        int kind;
        int columnWidth;
        const char16_t* weekdayText;
    };
    const Case cases[] = {
        {kTimeBarDayOverWeekday, 100, u"Wednesday"}, // 90 wide: fits with its margin
        {kTimeBarDayOverWeekday, 91, u"We"},
        {kTimeBarWeekdayDay, 122, u"Wednesday 6"}, // room for "Wednesday 00"
        {kTimeBarWeekdayDay, 120, u"We 6"},
    };
    for (const Case& c : cases) {
        CTimeBarBase bar;
        CRecordingDC dc;
        Prepare(bar, dc, {c.kind});
        bar.m_columns.width = c.columnWidth;
        // Wednesday 6 March 2024, one column.
        bar.Draw(dc, DateToDayNumber(3, 6, 2024), {0, 0, c.columnWidth, 100});
        const auto texts = Texts(dc);
        ASSERT_FALSE(texts.empty()) << c.kind << " " << c.columnWidth;
        EXPECT_EQ(texts.back().text, c.weekdayText) << c.kind << " " << c.columnWidth;
    }
    // Monday 4 March 2024 fits its column but its row is short like Wednesday's.
    CTimeBarBase bar;
    CRecordingDC dc;
    Prepare(bar, dc, {kTimeBarDayOverWeekday});
    bar.m_columns.width = 91;
    bar.Draw(dc, DateToDayNumber(3, 4, 2024), {0, 0, 91 * 3, 100});
    std::vector<std::u16string> weekdays;
    for (const RecordedCall& text : Texts(dc))
        if (text.text.size() == 2 && !std::isdigit(text.text[0]))
            weekdays.push_back(text.text);
    EXPECT_EQ(weekdays, (std::vector<std::u16string>{u"Mo", u"Tu", u"We"}));
}

// The simple format of printed plans: the month, year and week rows lose
// their colours and bold text, the day rows keep theirs.
TEST_F(TimeBarBaseTest, SimpleFormatLeavesOnlyTheDayRowsTheirLook)
{
    constexpr COLORREF kRed = qmt_draw::RGB(200, 0, 0);
    constexpr COLORREF kBlue = qmt_draw::RGB(0, 0, 200);
    host.strings[1040] = u"W%1"; // fits the week drawn below, whichever day it ends on
    for (const int kind : {kTimeBarMonthYear, kTimeBarWeek, kTimeBarDay, kTimeBarDayOverWeekday}) {
        host.settings->SetColor(("TimeBarRowBackgroundColor" + std::to_string(kind)).c_str(), kRed);
        host.settings->SetColor(("TimeBarRowTextColor" + std::to_string(kind)).c_str(), kBlue);
        host.settings->SetBool(("TimeBarRowBoldText" + std::to_string(kind)).c_str(), true);
    }
    CTimeBarBase bar;
    bar.LoadSettings();
    bar.SimplifyFormat();
    for (const int kind : {kTimeBarYear, kTimeBarMonthYear, kTimeBarMonth, kTimeBarWeek}) {
        EXPECT_EQ(bar.m_rows[kind].backgroundColor, qmt_draw::RGB(255, 255, 255)) << kind;
        EXPECT_EQ(bar.m_rows[kind].textColor, qmt_draw::RGB(0, 0, 0)) << kind;
        EXPECT_FALSE(bar.m_rows[kind].boldText) << kind;
    }
    for (const int kind : {kTimeBarDay, kTimeBarDayOverWeekday}) {
        EXPECT_EQ(bar.m_rows[kind].backgroundColor, kRed) << kind;
        EXPECT_EQ(bar.m_rows[kind].textColor, kBlue) << kind;
        EXPECT_TRUE(bar.m_rows[kind].boldText) << kind;
    }
    EXPECT_FALSE(bar.m_rows[kTimeBarWeekdayDay].boldText); // its default, untouched

    // Drawn: the week row's fill is white and its caption black, not bold.
    CRecordingDC dc;
    bar.m_rowLayout = {kTimeBarWeek};
    bar.m_columns.width = 10;
    bar.UpdateFonts(dc);
    bar.Draw(dc, DateToDayNumber(3, 18, 2024), {0, 0, 70, 40});
    const auto fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].brush.lbColor, qmt_draw::RGB(255, 255, 255));
    const auto texts = Texts(dc);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].textColour, qmt_draw::RGB(0, 0, 0));
    EXPECT_LT(texts[0].font.lfWeight, 700);
}

TEST_F(TimeBarBaseTest, MonthAndYearCellsTurnTheYear)
{
    host.strings[931] = u"Dec";
    host.strings[920] = u"Jan";
    // From 15 December 2024: December runs 17 days, January starts at 170.
    for (const int kind : {kTimeBarMonth, kTimeBarMonthYear, kTimeBarYear}) {
        CTimeBarBase bar;
        CRecordingDC dc;
        Prepare(bar, dc, {kind});
        bar.Draw(dc, DateToDayNumber(12, 15, 2024), {0, 0, 400, 50});
        const auto lines = dc.CallsOfKind(RecordedCall::Kind::Line);
        ASSERT_EQ(lines.size(), 1u) << kind;
        EXPECT_EQ(lines[0].from.x, 170) << kind;
        const auto texts = Texts(dc);
        ASSERT_EQ(texts.size(), 2u) << kind;
        EXPECT_NE(texts[1].text.find(kind == kTimeBarMonth ? u"Jan" : u"2025"), std::u16string::npos) << kind;
    }
}

TEST_F(TimeBarBaseTest, PerKindKeysLineColoursAndWidths)
{
    host.settings->SetInt("TimeBarRowRowHeightRatio5", 200);
    host.settings->SetColor("TimeBarRowHorizontalBorderColor4", qmt_draw::RGB(1, 2, 3));
    host.settings->SetInt("TimeBarHorizontalLineLometricWidth", 5);
    host.settings->SetInt("TimeBarVerticalLineLometricWidth", 6);
    CTimeBarBase bar;
    bar.LoadSettings();
    EXPECT_EQ(bar.m_rows[5].rowHeightRatio, 200);
    EXPECT_EQ(bar.m_rows[5].fontHeightRatio, 100);
    EXPECT_EQ(bar.m_rows[4].horizontalBorderColor, qmt_draw::RGB(1, 2, 3));
    // The other kinds' borders take the default line colours.
    for (const int kind : {2, 5, 7}) {
        EXPECT_EQ(bar.m_rows[kind].horizontalBorderColor, qmt_draw::RGB(0, 0, 0)) << kind;
        EXPECT_EQ(bar.m_rows[kind].verticalBorderColor, qmt_draw::RGB(192, 192, 192)) << kind;
    }
    // Lines one pixel wide on screens, in tenths of a millimetre in print.
    const struct
    {
        int mapMode, horizontal, vertical;
    } cases[] = {{qmt_draw::MM_TEXT, 1, 1}, {qmt_draw::MM_LOMETRIC, 5, 6}};
    for (const auto& c : cases) {
        CRecordingDC dc;
        dc.SetMapMode(c.mapMode);
        bar.UpdateFonts(dc);
        EXPECT_EQ(bar.m_horizontalPens[4].lopnWidth, c.horizontal) << c.mapMode;
        EXPECT_EQ(bar.m_verticalPens[4].lopnWidth, c.vertical) << c.mapMode;
        EXPECT_EQ(bar.m_horizontalPens[4].lopnColor, qmt_draw::RGB(1, 2, 3)) << c.mapMode;
    }
}

TEST_F(TimeBarBaseTest, EndKindFillsItsRowAndStopsTheRest)
{
    CTimeBarBase bar;
    CRecordingDC dc;
    Prepare(bar, dc, {kTimeBarEnd, kTimeBarDay});
    bar.Draw(dc, DateToDayNumber(3, 16, 2024), {0, 0, 100, 200});
    EXPECT_EQ(dc.CallsOfKind(RecordedCall::Kind::Fill).size(), 1u);
    EXPECT_TRUE(Texts(dc).empty());
    const auto lines = dc.CallsOfKind(RecordedCall::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from.y, bar.m_rowHeights[kTimeBarEnd]);
}

TEST_F(TimeBarBaseTest, RowHeightsAndTheDayOverWeekdayRowIsTwiceAsHigh)
{
    CTimeBarBase bar;
    CRecordingDC dc;
    Prepare(bar, dc, {kTimeBarMonthYear, kTimeBarWeek, kTimeBarDayOverWeekday});
    // The recording context's line height is the font's character height.
    const int line7 = qmt_plan::MeasureLineHeight(dc, bar.m_fonts[kTimeBarDayOverWeekday]);
    EXPECT_EQ(bar.m_rowHeights[kTimeBarDayOverWeekday], line7 * 105 / 100 * 2);
    EXPECT_EQ(bar.GetHeight(), bar.m_rowHeights[2] + bar.m_rowHeights[4] + bar.m_rowHeights[7]);
    // In print the rows stack downwards to smaller y.
    CRecordingDC print;
    print.SetMapMode(qmt_draw::MM_LOMETRIC);
    Prepare(bar, print, {kTimeBarMonthYear, kTimeBarDay});
    bar.Draw(print, DateToDayNumber(3, 16, 2024), {0, -100, 300, -400});
    const auto fills = print.CallsOfKind(RecordedCall::Kind::Fill);
    EXPECT_EQ(fills[0].rect, (qmt_draw::RECT{0, -100, 300, -100 - bar.m_rowHeights[2]}));
    const auto lines = print.CallsOfKind(RecordedCall::Kind::Line);
    EXPECT_EQ(lines.back().from.y, -100 - bar.m_rowHeights[2]);
}

TEST_F(TimeBarBaseTest, RowLayoutSettingKeepsEveryKindWithinTheTable)
{
    EXPECT_EQ(ParseTimeBarRowLayout(u"2,4,7"), (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(ParseTimeBarRowLayout(u"5, 9,-1,x"), (std::vector<int>{5, 7, 0, 0}));
    EXPECT_TRUE(ParseTimeBarRowLayout(u"").empty());
    // A kind set by hand outside the table takes no room and is skipped.
    CTimeBarBase bar;
    CRecordingDC dc;
    Prepare(bar, dc, {12, kTimeBarDay});
    EXPECT_EQ(bar.GetHeight(), bar.m_rowHeights[kTimeBarDay]);
    bar.Draw(dc, DateToDayNumber(3, 16, 2024), {0, 0, 20, 100});
    EXPECT_EQ(Texts(dc).size(), 2u);
    EXPECT_FALSE(host.log.empty());
}

TEST_F(TimeBarBaseTest, PixelsAtScreenAndPrintResolution)
{
    for (const double dpi : {96.0, 254.0}) {
        CTimeBarBase bar;
        qmt_draw::CImageDC image(200, 120, dpi);
        bar.LoadSettings();
        bar.m_rowLayout = {kTimeBarDay};
        bar.m_columns.width = 20;
        bar.UpdateFonts(image.DC());
        // Friday 15 and Saturday 16 March 2024.
        bar.Draw(image.DC(), DateToDayNumber(3, 15, 2024), {0, 0, 40, bar.GetHeight()});
        const QImage& pixels = image.Finish();
        EXPECT_EQ(QColor(pixels.pixel(21, 1)), QColor(128, 255, 0)) << dpi;
        EXPECT_EQ(QColor(pixels.pixel(1, 1)), QColor(255, 255, 255)) << dpi;
        // The border between the two days.
        EXPECT_EQ(QColor(pixels.pixel(20, 1)), QColor(192, 192, 192)) << dpi;
        // Something of the day numbers is written in black-ish.
        bool inked = false;
        for (int y = 0; y < bar.GetHeight(); ++y)
            for (int x = 22; x < 39; ++x)
                inked = inked || qGray(pixels.pixel(x, y)) < 100;
        EXPECT_TRUE(inked) << dpi;
    }
}

TEST_F(TimeBarBaseTest, DateRangeHeaderFollowsTheRowsTheBarWrites)
{
    host.settings->SetInt("TimeBarDateRangeHeaderFontHeightRatio", 140);
    CTimeBarBase bar;
    bar.LoadSettings();
    const struct
    {
        std::vector<int> layout;
        bool has;
        int mode;
        bool year;
    } cases[] = {
        {{2, 4, 7}, true, kTimeBarDayOverWeekday, true},
        {{3, 5}, true, kTimeBarDay, false},
        {{1, 3}, true, kTimeBarMonth, true},
        {{4}, true, kTimeBarWeek, false},
        {{0, 5}, false, kTimeBarEnd, false}, // the end row stops the rows at once
        {{3, 0, 1}, true, kTimeBarMonth, false},
        {{}, false, kTimeBarEnd, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.layout));
        bar.m_rowLayout = c.layout;
        TimeBarDateRangeHeader header;
        EXPECT_EQ(bar.GetDateRangeHeader(header), c.has);
        EXPECT_EQ(header.mode, c.mode);
        EXPECT_EQ(header.barShowsYear, c.year);
        EXPECT_EQ(header.fontSizePercent, 140);
    }
}

TEST_F(TimeBarBaseTest, DateRangeTextsInTheLongAndTheShortForm)
{
    const char16_t* months[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                u"July",    u"August",   u"September", u"October", u"November", u"December"};
    for (int i = 0; i < 12; ++i)
        host.strings[900 + i] = months[i];
    host.settings->SetString("DateFormatAlways", u"d.m.Y");
    host.settings->SetString("TimeBarDateRangeHeaderSeparator", u" -");
    CTimeBarBase bar;
    bar.LoadSettings();
    const DayNumber mar1 = DateToDayNumber(3, 1, 2026), mar31 = DateToDayNumber(3, 31, 2026);
    const DayNumber may31 = DateToDayNumber(5, 31, 2026), dec28 = DateToDayNumber(12, 28, 2025);
    const struct
    {
        const char* name;
        int mode;
        bool barShowsYear;
        DayNumber first, last;
        const char16_t* longText;
        const char16_t* shortText;
    } cases[] = {
        {"days", kTimeBarDay, false, mar1, mar31, u"1 March 2026 -\n31 March 2026", u"01.03.2026 -\n31.03.2026"},
        {"one day", kTimeBarDay, false, mar31, mar31, u"31 March 2026", u"31.03.2026"},
        {"the bar writes the year", kTimeBarDayOverWeekday, true, mar1, mar31, u"1 March -\n31 March",
         u"01.03.2026 -\n31.03.2026"},
        {"the bar writes the year, two years", kTimeBarDay, true, dec28, mar1, u"28 December 2025 -\n1 March 2026",
         u"28.12.2025 -\n01.03.2026"},
        {"whole months on a month bar", kTimeBarMonth, true, mar1, may31, u"March 2026 -\nMay 2026",
         u"01.03.2026 -\n31.05.2026"},
        {"one whole month on a month bar", kTimeBarMonthYear, true, mar1, mar31, u"March 2026",
         u"01.03.2026 -\n31.03.2026"},
        {"part of a month on a month bar", kTimeBarMonth, false, mar1, mar31 - 1, u"1 March 2026 -\n30 March 2026",
         u"01.03.2026 -\n30.03.2026"},
        {"ends before it starts", kTimeBarDay, false, mar31, mar1, u"", u""},
        {"no dates", kTimeBarDay, false, EmptyDayNumber, mar1, u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeBarDateRangeHeader header{c.mode, c.barShowsYear, 100};
        EXPECT_EQ(bar.FormatDateRange(c.first, c.last, header, true), c.longText);
        EXPECT_EQ(bar.FormatDateRange(c.first, c.last, header, false), c.shortText);
    }
}
