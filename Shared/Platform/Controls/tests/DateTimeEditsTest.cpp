/*
 * Checks the rules for typed dates and times first without widgets, then through the widgets and a
 * dialog's data exchange. The rule tests put a text or value into a rule object, call a setter,
 * Validate or StepBy, and compare the text it then shows. Where the outcome can depend on today, a
 * fixed clock of 15 June 2024 is created before the edits; it is never passed on, yet the expected
 * dates rest on it.
 */
#include "DateTimeEdits.h"

#include "Clock.h"
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "QtText.h"

#include <QFocusEvent>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

std::string Narrow(const std::u16string& text)
{
    return qmt_platform::ToQString(text).toStdString();
}

// Takes the year first, as the tables read, and reorders for DateToDayNumber. All three are plain
// numbers, so a mixed-up order would still compile.
DayNumber EditDate(std::uint32_t year, std::uint32_t month, std::uint32_t day)
{
    return DateToDayNumber(month, day, year);
}

// Counts minutes from midnight, so Time(7, 15) holds 435. The empty time gets zero minutes as well
// as the flag, whatever hours were passed.
qmt_date_time::TTime Time(int hours, int minutes, bool empty = false)
{
    qmt_date_time::TTime time = MakeTime(hours * 60 + minutes);
    if (empty) {
        time.empty = true;
        time.minutes = 0;
    }
    return time;
}

TEST(DateEditRules, ValidateClampsToTheRangeAndReplacesUnreadableText)
{
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    const struct
    {
        DayNumber earliest, latest;
        const char16_t* typed;
        const char* shown;
        // What Validate returns, which is separate from rewriting: 2024-3-1 is valid and still
        // becomes 2024-03-01, while 2025-03-01 is past the latest date, gives false and becomes
        // 2024-12-31.
        bool valid;
    } cases[] = {
        {EditDate(2024, 1, 1), EditDate(2024, 12, 31), u"2025-03-01", "2024-12-31", false},
        {EditDate(2024, 1, 1), EditDate(2024, 12, 31), u"2023-03-01", "2024-01-01", false},
        {EditDate(2024, 1, 1), EditDate(2024, 12, 31), u"2024-3-1", "2024-03-01", true},
        {EditDate(2024, 1, 1), EditDate(2024, 12, 31), u"2024-13-01", "2024-06-15", false}, // the blank value (today)
        {EmptyDayNumber, EditDate(2024, 12, 31), u"1990-01-01", "1990-01-01", true},      // open lower side
        {EditDate(2024, 1, 1), EmptyDayNumber, u"2090-01-01", "2090-01-01", true},        // open upper side
    };
    for (const auto& c : cases) {
        CDateEditRules edit;
        edit.m_rangeActive = true;
        edit.m_earliestDate = c.earliest;
        edit.m_latestDate = c.latest;
        edit.SetWindowText(c.typed);
        EXPECT_EQ(edit.Validate(), c.valid) << Narrow(c.typed);
        EXPECT_EQ(Narrow(edit.GetWindowText()), c.shown) << Narrow(c.typed);
    }

    CDateEditRules ranged;
    ranged.m_rangeActive = true;
    ranged.m_earliestDate = EditDate(1601, 1, 1);
    ranged.m_latestDate = EditDate(9999, 12, 31);
    ranged.SetDate(InvalidDayNumber); // the invalid date becomes the earliest
    EXPECT_EQ(Narrow(ranged.GetWindowText()), "1601-01-01");
    ranged.SetDate(EmptyDayNumber); // the empty date stays empty
    EXPECT_TRUE(ranged.IsBlank());
}

TEST(DateEditRules, LinkedPairNeverInverts)
{
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    enum Side { First, Last };
    // Each case starts from 10 to 20 May. A first date of the 25th drags the last one up with it,
    // a last date of the 1st drags the first one down, and the 15th lies inside the pair and moves
    // nothing else.
    const struct
    {
        Side set;
        DayNumber date;
        const char* first;
        const char* last;
    } cases[] = {
        {First, EditDate(2024, 5, 25), "2024-05-25", "2024-05-25"},
        {Last, EditDate(2024, 5, 1), "2024-05-01", "2024-05-01"},
        {First, EditDate(2024, 5, 15), "2024-05-15", "2024-05-20"},
        {Last, EditDate(2024, 5, 15), "2024-05-10", "2024-05-15"},
    };
    for (const auto& c : cases) {
        CDateEditRules first, last;
        LinkDateEdits(first, last);
        first.SetDate(EditDate(2024, 5, 10));
        last.SetDate(EditDate(2024, 5, 20));
        (c.set == First ? first : last).SetDate(c.date);
        EXPECT_EQ(Narrow(first.GetWindowText()), c.first);
        EXPECT_EQ(Narrow(last.GetWindowText()), c.last);
    }

    CDateEditRules first, openLast, blankRefused;
    LinkDateEdits(first, openLast);
    openLast.m_blankAllowed = true;
    first.SetDate(EditDate(2024, 5, 25));
    EXPECT_TRUE(openLast.IsBlank()); // an open end may stay open

    // An empty blank value does not make an open end by itself: with blank refused, this edit is
    // moved to 26 May along with the first date.
    LinkDateEdits(first, blankRefused);
    blankRefused.m_blankValue = EmptyDayNumber; // blank reads 1 but blank is not allowed
    first.SetDate(EditDate(2024, 5, 26));
    EXPECT_EQ(Narrow(blankRefused.GetWindowText()), "2024-05-26");

    // Ranges that never meet: each edit moves the other once, no more.
    CDateEditRules early, late;
    LinkDateEdits(early, late);
    early.m_rangeActive = late.m_rangeActive = true;
    early.m_earliestDate = EditDate(2024, 6, 1);
    early.m_latestDate = EditDate(2024, 6, 30);
    late.m_earliestDate = EditDate(2024, 1, 1);
    late.m_latestDate = EditDate(2024, 1, 31);
    late.SetWindowText(u"2024-01-15");
    // Setting 10 June asks late to follow, but its range stops it at 31 January. That is before
    // early's date, so early is asked to go down and stops at its own earliest, 1 June. The pair
    // is still out of order then, and a link that kept correcting until it was right would never
    // return.
    early.SetDate(EditDate(2024, 6, 10));
    EXPECT_EQ(Narrow(late.GetWindowText()), "2024-01-31");
    EXPECT_EQ(Narrow(early.GetWindowText()), "2024-06-01");
}

TEST(DateEditRules, StepsFromTheTextTheBlankValueOrToday)
{
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    const struct
    {
        const char16_t* text;
        DayNumber blank;
        // The move is step times count in days: 7 and -1 from 1 March 2024 give 23 February, the
        // leap day counted.
        std::int32_t step, count;
        const char* expected;
    } cases[] = {
        {u"2024-02-28", EditDate(2024, 1, 1), 1, 1, "2024-02-29"},
        {u"2024-03-01", EditDate(2024, 1, 1), 7, -1, "2024-02-23"},
        {u"", EditDate(2024, 1, 1), 1, 1, "2024-01-02"},
        {u"", EmptyDayNumber, 1, 1, "2024-06-16"}, // today plus a step
        {u"", EmptyDayNumber, 1, -1, "2024-06-14"},
        {u"nonsense", EmptyDayNumber, 1, 1, "2024-06-16"},
    };
    for (const auto& c : cases) {
        CDateEditRules edit;
        edit.m_blankAllowed = true;
        edit.m_blankValue = c.blank;
        edit.m_step = c.step;
        edit.SetWindowText(c.text);
        edit.StepBy(c.count);
        EXPECT_EQ(Narrow(edit.GetWindowText()), c.expected) << Narrow(c.text);
    }
    // The filter judges one character at a time. Backspace is a character here too and has to pass
    // along with the digits and separators.
    for (const char16_t c : {u'0', u'9', u'-', u'.', u'/', u'\b'})
        EXPECT_TRUE(CDateEditRules::AcceptsChar(c)) << int(c);
    for (const char16_t c : {u'a', u' ', u':', u'+'})
        EXPECT_FALSE(CDateEditRules::AcceptsChar(c)) << int(c);
}

TEST(TimeEditRules, StepsWrapAroundMidnight)
{
    // One step is 15 minutes unless set otherwise, and a blank text starts from midnight. 23:50
    // plus 15 is 24:05, shown as 00:05. The last case goes back 96 quarter hours, a whole day,
    // three times: 60 - 4320 = -4260 minutes, so adding a single day would not be enough to get
    // back to 01:00.
    const struct
    {
        const char16_t* text;
        std::int32_t count;
        const char* expected;
    } cases[] = {
        {u"23:50", 1, "00:05"}, {u"0:00", -1, "23:45"}, {u"12:00", 4, "13:00"}, {u"", 1, "00:15"},
        {u"1:00", -96 * 3, "01:00"},
    };
    for (const auto& c : cases) {
        CTimeEditRules edit;
        edit.SetWindowText(c.text);
        edit.StepBy(c.count);
        EXPECT_EQ(Narrow(edit.GetWindowText()), c.expected) << Narrow(c.text);
    }
}

TEST(TimeEditRules, RangeCompareRawMinutesAndValidateRewrites)
{
    CTimeEditRules edit;
    edit.m_rangeActive = true;
    edit.m_earliestTime = Time(8, 0);
    edit.m_latestTime = Time(18, 0);
    const struct
    {
        qmt_date_time::TTime time;
        const char* shown;
    } writes[] = {
        {Time(0, 0, true), "08:00"}, // an empty time is shown as the earliest
        {Time(7, 59), "08:00"},
        {Time(18, 1), "18:00"},
        {Time(12, 30), "12:30"},
    };
    // SetTime clamps by minutes: 07:59 is 479, one below the earliest 480, and 18:01 is 1081, one
    // above the latest 1080. The empty time has zero minutes and so ends at 08:00.
    for (const auto& w : writes) {
        edit.SetTime(w.time);
        EXPECT_EQ(Narrow(edit.GetWindowText()), w.shown);
    }
    edit.SetWindowText(u"930");
    EXPECT_TRUE(edit.Validate());
    EXPECT_EQ(Narrow(edit.GetWindowText()), "09:30");
    edit.SetWindowText(u"20:00");
    EXPECT_FALSE(edit.Validate());
    EXPECT_EQ(Narrow(edit.GetWindowText()), "18:00");

    // Reading and validating differ for a blank text: GetTime answers with the blank value, while
    // Validate returns false and writes that value into the edit.
    CTimeEditRules blank;
    blank.m_blankValue = Time(7, 15);
    EXPECT_EQ(blank.GetTime().minutes, 7 * 60 + 15);
    EXPECT_FALSE(blank.Validate());
    EXPECT_EQ(Narrow(blank.GetWindowText()), "07:15");
    // Letters pass this filter, unlike the date filter, since times such as 7 pm are typed with
    // them.
    EXPECT_TRUE(CTimeEditRules::AcceptsChar(u'x'));
}

// A text of nothing but white space is blank for the edit and for the time
// it reads alike: the empty time where blank is allowed, else the blank
// value; the date edit reads its empty date.
TEST(TimeEditRules, UnicodeSpacesAreBlankForEveryReader)
{
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    // An ideographic space, an ogham space mark, a line separator, and a mix with plain space and
    // tab. A check for ASCII blanks alone would miss them.
    for (const char16_t* text : {u"\u3000", u"\u1680", u"\u2028", u" \u3000\t"}) {
        CTimeEditRules open;
        open.m_blankAllowed = true;
        open.SetWindowText(text);
        EXPECT_TRUE(open.IsBlank()) << Narrow(text);
        EXPECT_TRUE(open.GetTime().empty) << Narrow(text);
        EXPECT_EQ(open.GetTime().minutes, 0) << Narrow(text);
        EXPECT_TRUE(open.Validate()) << Narrow(text);

        CTimeEditRules closed;
        closed.m_blankValue = Time(7, 15);
        closed.SetWindowText(text);
        EXPECT_EQ(closed.GetTime().minutes, 7 * 60 + 15) << Narrow(text);
        EXPECT_FALSE(closed.GetTime().empty) << Narrow(text);

        CDateEditRules date;
        date.m_blankAllowed = true;
        date.SetWindowText(text);
        EXPECT_EQ(date.GetDate(), EmptyDayNumber) << Narrow(text);
    }
}

TEST(DateTimeEdits, WidgetsValidateWhenTheFocusLeaves)
{
    ControlsApp();
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    QWidget window;
    auto* first = new CDateEdit(&window);
    auto* last = new CDateEdit(&window);
    LinkDateEdits(*first, *last);
    first->SetDate(EditDate(2024, 5, 10));
    last->SetDate(EditDate(2024, 5, 20));
    first->setText(QStringLiteral("2024-05-30"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // The event is sent straight to the edit, as the window is never shown and no real focus
    // moves. Validating 30 May then pushes the last date up from 20 May through the link.
    QApplication::sendEvent(first, &out);
    EXPECT_EQ(last->text(), QStringLiteral("2024-05-30"));

    auto* time = new CTimeEdit(&window);
    time->setText(QStringLiteral("7 pm"));
    QApplication::sendEvent(time, &out);
    EXPECT_EQ(time->text(), QStringLiteral("19:00"));
}

// A dialog's exchange validates the time edit before it takes the time: a
// typed time outside the range reaches the member as the nearer limit.
TEST(DateTimeEdits, TheExchangeTakesTheValidatedTime)
{
    ControlsApp();
    CDialog dialog(9101); // a template of the test resources: an edit 1000, OK and Cancel
    ASSERT_NE(dialog.GetDlgItem(1000), nullptr);
    auto* edit = new CTimeEdit(dialog.GetDlgItem(1000)->parentWidget());
    // The exchange finds the control by this name: id followed by the number given to
    // DDX_TimeEdit.
    edit->setObjectName(QStringLiteral("id1600"));
    edit->m_rangeActive = true;
    edit->m_earliestTime = Time(8, 0);
    edit->m_latestTime = Time(18, 0);
    qmt_date_time::TTime value = Time(9, 30);
    CDataExchange load(dialog, false);
    DDX_TimeEdit(load, 1600, value);
    EXPECT_EQ(edit->text(), QStringLiteral("09:30"));
    // The limits are 480 and 1080 minutes, and 7 pm is 1140, so it comes back as 1080.
    // Neighbouring cases expect different values, so one left over from the previous pass would
    // fail.
    for (const auto& [typed, minutes] :
         {std::pair{"20:00", 18 * 60}, std::pair{"6:15", 8 * 60}, std::pair{"7 pm", 18 * 60}}) {
        edit->setText(QString::fromUtf8(typed));
        CDataExchange save(dialog, true);
        DDX_TimeEdit(save, 1600, value);
        EXPECT_EQ(value.minutes, minutes) << typed;
        EXPECT_FALSE(value.empty) << typed;
    }
}

} // namespace
