// The holidays: their rules without a widget (dates of a recurring holiday,
// the replacing document, the year's list, the name suggestions), then the
// list and the holiday dialog on their real templates.

#include "HolidaysDlg.h"
#include "OrganisationTestSupport.h"

#include <CalendarCtrl.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <MessageBox.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <ResourceLibrary.h>
#include <qmt_data_shift_types.h>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// Holidays: New Year 2024 and 2025, 31 December 2024 (first half), Easter
// Monday 2024 named "easter" and 2025 named "Easter".
const char16_t* kHolidays = uR"({"holiday": {"cu": [
    {"id": 1, "name": "New Year", "date": "2024-01-01", "time_of_day": 0},
    {"id": 2, "name": "New Year", "date": "2025-01-01", "time_of_day": 0},
    {"id": 3, "name": "Year's end", "date": "2024-12-31", "time_of_day": 1},
    {"id": 4, "name": "easter", "date": "2024-04-01", "time_of_day": 0},
    {"id": 5, "name": "Easter", "date": "2025-04-21", "time_of_day": 0}
]}})";

// Reduces dates to their years, keeping order and repeats, so the expected lists of the cases
// below stay short.
std::vector<int> Years(const std::vector<DayNumber>& dates)
{
    std::vector<int> years;
    for (DayNumber date : dates) {
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(date, month, day, year);
        years.push_back(int(year));
    }
    return years;
}


// The first date counts in addition to the following years, so 5 following years give six dates.
// From 29 February 2024 the same five years reach 2029, and 2028 is the one among them that has
// the day again.
TEST(HolidayRules, ARecurringHolidayIsCreatedInTheFollowingYearsWithinTheLimits)
{
    struct Case
    {
        const char* what;
        DayNumber date;
        bool recurrent;
        int following;
        std::vector<int> years;
    };
    const Case cases[] = {
        {"once", DateToDayNumber(12, 25, 2024), false, 5, {2024}},
        {"six years", DateToDayNumber(12, 25, 2024), true, 5, {2024, 2025, 2026, 2027, 2028, 2029}},
        {"29 February only in leap years", DateToDayNumber(2, 29, 2024), true, 5, {2024, 2028}},
        {"a negative setting counts as none", DateToDayNumber(5, 1, 2024), true, -3, {2024}},
        {"never past 9999", DateToDayNumber(5, 1, 9998), true, 5, {9998, 9999}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Years(HolidayDates(c.date, c.recurrent, c.following)), c.years) << c.what;
    // The 1 added to the limit is the first holiday itself, which is not a following year.
    EXPECT_EQ(HolidayDates(DateToDayNumber(5, 1, 2024), true, 100000).size(), std::size_t(kMaxRecurrentYears) + 1)
        << "a huge setting is held to the limit";
}

// Puts the five holidays of kHolidays into the fixture's data before each test. Google Test builds
// a new fixture object per test, so members set by one test do not carry over.
class Holidays : public COrganisationFixture
{
protected:
    // The base is set up first, because the holidays are then applied to its data. A fatal failure
    // in here makes Google Test skip the test body.
    void SetUp() override
    {
        COrganisationFixture::SetUp();
        qmt_data::ITransactionLog* log = data.Apply(kHolidays, false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        // Apply hands over a log that the caller has to release.
        log->Release();
    }
    qmt_data::IHolidays* Items() { return data.GetHolidays(); }
};

TEST_F(Holidays, AYearHoldsItsLastDayButNotTheNextYearsFirst)
{
    std::vector<std::int32_t> ids;
    for (qmt_data::IHoliday* holiday : HolidaysOfYear(Items(), 2024))
        ids.push_back(holiday->GetID());
    // The order is by date, not by id: 1 January, 1 April, 31 December. Id 2 falls on 1 January
    // 2025 and must be missing.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 4, 3}));
    EXPECT_TRUE(HolidaysOfYear(Items(), 1000).empty()) << "held to 1601";
}

// 1 January 2024 is taken by id 1 and 1 January 2026 is free, so the document must delete one
// holiday and create two.
TEST_F(Holidays, AHolidayOnATakenDateReplacesTheOldOne)
{
    qmt_rest::CScheduleDataChanges changes(true);
    AddHolidayChanges(changes, Items(), u"Fresh start",
                      {DateToDayNumber(1, 1, 2024), DateToDayNumber(1, 1, 2026)}, 2);
    std::u16string json;
    changes.ToJSON(json);
    // The searches below look for exact pieces of text, so the JSON is compacted first.
    json = masterdata_test::Compact(json);
    // The closing bracket is part of the search: a list with a further id after 1 would not match.
    EXPECT_NE(json.find(u"\"d\":[1]"), std::u16string::npos) << Narrow(json);
    EXPECT_NE(json.find(u"\"date\":\"2026-01-01\""), std::u16string::npos) << Narrow(json);
    EXPECT_NE(json.find(u"\"time_of_day\":2"), std::u16string::npos) << "the second half, as chosen: " << Narrow(json);
    EXPECT_EQ(qmt_rest::CScheduleDataChanges::CountItems(changes.created), 2u);
}

// Five holidays give four names because "New Year" occurs twice. "easter" and "Easter" both remain
// as entries of their own; case is ignored for the order alone, so the test accepts these two
// either way round.
TEST_F(Holidays, NameSuggestionsListEachNameOnceIgnoringCaseInTheirOrder)
{
    const std::vector<std::u16string> names = HolidayNameSuggestions(Items(), u"en-US");
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[3], u"Year's end");
    EXPECT_EQ(names[2], u"New Year");
    EXPECT_TRUE((names[0] == u"easter" && names[1] == u"Easter") || (names[0] == u"Easter" && names[1] == u"easter"));
}

TEST_F(Holidays, TheListShowsAYearAndDeletesAfterAsking)
{
    // With applyTo set, the answer prepared further down changes the test's data, which is how the
    // list comes to lose a row.
    rest.applyTo = &data;
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(MissingControls(dialog, {1019, 1021, 1032, 1033, 1034, 1036}), std::vector<int>{});
        dialog.show();
        auto* year = dialog.Control<CIntEdit>(CHolidaysDlg::YearId);
        year->setText("2024");
        // The change notice is routed by hand after setText, so the list takes up the new year
        // before its rows are checked.
        dialog.RouteCommand(CHolidaysDlg::YearId, EN_CHANGE);
        auto* list = dialog.Control<CCustomListCtrl>(CHolidaysDlg::ListId);
        EXPECT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetSelectedIndex(), 0);
        EXPECT_EQ(list->GetItemText(0, 1), LoadResString(1000)) << "1 January 2024 is a Monday";
        // Row 2 is the holiday of 31 December, the last of the year by date; its time of day is 1,
        // the first half, shown in column 4.
        EXPECT_EQ(list->GetItemText(2, 3), "Year's end");
        EXPECT_EQ(list->GetItemText(2, 4), LoadResString(1101));
        // The weekday, then the date, the name and the time of day, each
        // under its heading.
        EXPECT_EQ(list->GetColumnCount(), 5);
        for (auto [column, heading] : {std::pair{2, 7000}, std::pair{3, 7001}, std::pair{4, 7002}})
            EXPECT_EQ(list->headerItem()->text(column), LoadResString(heading)) << column;
        EXPECT_TRUE(list->GetItemText(2, 2).contains("31") && list->GetItemText(2, 2).contains("2024"))
            << list->GetItemText(2, 2).toStdString();
        // The columns fill the list, also after the dialog grew.
        const auto columnsWidth = [list] {
            int sum = 0;
            // The sum starts at the weekday column; column 0 carries none of the four headed
            // values and is left out.
            for (int column = 1; column < list->GetColumnCount(); ++column)
                sum += list->columnWidth(column);
            return sum;
        };
        // Pending layout and resize events have to be handled before the widths are measured, here
        // and again after the resize.
        QApplication::processEvents();
        EXPECT_EQ(columnsWidth(), list->viewport()->width());
        dialog.resize(dialog.width() + 150, dialog.height());
        QApplication::processEvents();
        EXPECT_EQ(columnsWidth(), list->viewport()->width()) << "after growing";
        SaveScreenshot(dialog, "holidays");

        // Selects "Year's end", id 3, which is the id that the answer and the expected post below
        // both name.
        list->setCurrentItem(list->topLevelItem(2));
        // The answer has to be in place before the click, because the delete is posted while
        // ClickControl runs.
        rest.answer = u"{\"holiday\":{\"d\":[{\"id\":3}]}}";
        dialog.ClickControl(CHolidaysDlg::DeleteId);
        EXPECT_EQ(list->GetItemCount(), 2);
        // The deleted row was the last, so index 2 no longer exists and the selection moves up to
        // 1.
        EXPECT_EQ(list->GetSelectedIndex(), 1) << "the new last row";
        dialog.hide();
        return int(IDOK);
    }});
    CHolidaysDlg dialog(Services(), false);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].stringId, CHolidaysDlg::DeleteQuestionStringId);
    EXPECT_EQ(messages.boxes[0].defaultCode, IDNO) << "Enter deletes nothing";
    EXPECT_TRUE(messages.boxes[0].text.contains("Year's end"));
    ASSERT_EQ(rest.posts.size(), 1u);
    // A delete is posted as the id alone, without the other fields of the holiday.
    EXPECT_EQ(rest.posts[0].changes, u"{\"holiday\":{\"d\":[3]}}");
}

// The first step runs in the list and the second in the holiday dialog, which opens while the
// click on Add is still being handled. OK is pressed three times: without a name, with a refused
// post, and with success. That makes one message and two posts.
TEST_F(Holidays, ARecurringHolidayIsOneDocumentAndOnlySuccessEndsTheDialog)
{
    CModalScript script({[&](CDialog& list) {
                             EXPECT_TRUE(Enabled(list, CHolidaysDlg::AddId));
                             list.ClickControl(CHolidaysDlg::AddId);
                             return int(IDOK);
                         },
                         [&](CDialog& dialog) {
                             EXPECT_EQ(MissingControls(dialog, {1041, 1007, 1008, 1014, 1037, 1038, 1039, 1040, 1, 2}),
                                       std::vector<int>{});
                             // Four entries, not five: the same count that the suggestions test
                             // above gets from these holidays.
                             EXPECT_EQ(dialog.Control<QComboBox>(1041)->count(), 4) << "the name suggestions";
                             dialog.ClickControl(IDOK);
                             // An end code of 0 means that the dialog has not been ended.
                             EXPECT_EQ(dialog.GetEndCode(), 0) << "no name";
                             dialog.Control<QComboBox>(1041)->setEditText("Christmas");
                             dialog.Control<CDateEdit>(1007)->SetDate(DateToDayNumber(12, 25, 2024));
                             dialog.Control<QAbstractButton>(1037)->click();
                             SaveScreenshot(dialog, "holiday");
                             // A result other than 0 makes the post fail. The entries are not
                             // typed again afterwards, so the next OK also shows that the dialog
                             // kept them.
                             rest.result = 4;
                             dialog.ClickControl(IDOK);
                             EXPECT_EQ(dialog.GetEndCode(), 0) << "a refused post keeps the dialog open";
                             rest.result = 0;
                             dialog.ClickControl(IDOK);
                             return dialog.GetEndCode();
                         }});
    CHolidaysDlg dialog(Services(), false);
    dialog.DoModal();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].stringId, 7101) << "the text that asks for the holiday's name";
    ASSERT_EQ(rest.posts.size(), 2u);
    // posts[0] is the refused attempt, so the accepted document is the second one.
    const std::u16string& json = rest.posts[1].changes;
    std::size_t created = 0;
    // Counts how often the name occurs by searching on from one character after each find. Each
    // created holiday carries the name once, so the count is the number of holidays: 2024 to 2029
    // makes 6, all in one post.
    for (std::size_t at = json.find(u"\"name\":\"Christmas\""); at != std::u16string::npos;
         at = json.find(u"\"name\":\"Christmas\"", at + 1))
        ++created;
    EXPECT_EQ(created, 6u) << Narrow(json);
    EXPECT_EQ(rest.posts[1].description, ResString(CHolidayDlg::DescriptionStringId));
}

// Three dialogs are nested here: the list, the holiday dialog and the calendar. Each click opens
// the next one, and the script has one step for each.
TEST_F(Holidays, TheCalendarButtonOpensTheApplicationsCalendar)
{
    // Set inside the last step. If no calendar opened, the expectations in that step would not run
    // at all, and this flag is what makes the test fail.
    bool opened = false;
    CModalScript script({[&](CDialog& list) {
                             list.ClickControl(CHolidaysDlg::AddId);
                             return int(IDOK);
                         },
                         [&](CDialog& dialog) {
                             dialog.ClickControl(CHolidayDlg::CalendarId);
                             return int(IDCANCEL);
                         },
                         [&](CDialog& popup) {
                             opened = true;
                             // The user's week: week numbers in front, captions and
                             // names of the resource library.
                             auto* calendar = qobject_cast<CVM6CalendarDlg*>(&popup);
                             EXPECT_NE(calendar, nullptr) << "a bare calendar without the user's week";
                             // A failed EXPECT does not stop the step, so the pointer is tested
                             // again before it is used.
                             if (calendar != nullptr && calendar->Calendar() != nullptr) {
                                 EXPECT_TRUE(calendar->Calendar()->m_showWeekNumbers);
                             }
                             return int(IDCANCEL);
                         }});
    CHolidaysDlg dialog(Services(), false);
    dialog.DoModal();
    EXPECT_TRUE(opened);
}

// "HolidayDlgRecurrentYearCount" counts the following years of a recurring
// holiday (default 5: six holidays, above); a negative count is none.
TEST_F(Holidays, TheSettingCountsTheYearsOfARecurringHoliday)
{
    // The created count is the following years plus the first holiday: 2 gives 3 and 0 gives 1. -4
    // is treated like 0 and also gives 1.
    const struct
    {
        int following;
        std::size_t created;
    } cases[] = {{2, 3}, {0, 1}, {-4, 1}};
    for (const auto& c : cases) {
        // The setting is changed before the dialogs of this case are built, so both open with the
        // new value.
        settings.SetInt("HolidayDlgRecurrentYearCount", c.following);
        // Posts of the earlier case are dropped, so the size check below sees this case's post
        // alone.
        rest.posts.clear();
        CModalScript script({[&](CDialog& list) {
                                 list.ClickControl(CHolidaysDlg::AddId);
                                 return int(IDOK);
                             },
                             [&](CDialog& dialog) {
                                 dialog.Control<QComboBox>(1041)->setEditText("Christmas");
                                 dialog.Control<CDateEdit>(1007)->SetDate(DateToDayNumber(12, 25, 2024));
                                 dialog.Control<QAbstractButton>(1037)->click();
                                 dialog.ClickControl(IDOK);
                                 return dialog.GetEndCode();
                             }});
        CHolidaysDlg dialog(Services(), false);
        dialog.DoModal();
        // Fatal on purpose: posts[0] is read next and must exist.
        ASSERT_EQ(rest.posts.size(), 1u) << c.following;
        const std::u16string& json = rest.posts[0].changes;
        std::size_t created = 0;
        for (std::size_t at = json.find(u"\"name\":\"Christmas\""); at != std::u16string::npos;
             at = json.find(u"\"name\":\"Christmas\"", at + 1))
            ++created;
        EXPECT_EQ(created, c.created) << c.following << ": " << Narrow(json);
    }
}

// Each text of the year edit after 2024 was shown: the year the list then
// shows and its rows. An emptied edit stands for 1601.
TEST_F(Holidays, TheListFollowsEveryTextOfTheYearEdit)
{
    // 2025 has two rows, ids 2 and 5. Texts below or above the range are held to 1601 and 9999,
    // where the test data has no holidays.
    const struct
    {
        const char* typed;
        int year;
        int rows;
    } cases[] = {
        {"2025", 2025, 2}, {"", 1601, 0},      {"   ", 1601, 0},
        {"1000", 1601, 0}, {"99999", 9999, 0}, {"2024", 2024, 3},
    };
    CModalScript script({[&](CDialog& dialog) {
        dialog.show();
        // The script hands over a plain CDialog. The one it runs on is the CHolidaysDlg created
        // below, so the cast holds and gives access to ShownYear.
        auto& holidays = static_cast<CHolidaysDlg&>(dialog);
        auto* year = dialog.Control<CIntEdit>(CHolidaysDlg::YearId);
        auto* list = dialog.Control<CCustomListCtrl>(CHolidaysDlg::ListId);
        for (const auto& c : cases) {
            // Going back to 2024 with its three rows before each text makes the change visible.
            // Otherwise the empty text and the blanks, which both show 1601 with no rows, could
            // pass without the list reacting.
            year->setText("2024");
            dialog.RouteCommand(CHolidaysDlg::YearId, EN_CHANGE);
            EXPECT_EQ(list->GetItemCount(), 3);
            year->setText(c.typed);
            dialog.RouteCommand(CHolidaysDlg::YearId, EN_CHANGE);
            EXPECT_EQ(holidays.ShownYear(), c.year) << '"' << c.typed << '"';
            EXPECT_EQ(list->GetItemCount(), c.rows) << '"' << c.typed << '"';
        }
        dialog.hide();
        return int(IDOK);
    }});
    CHolidaysDlg dialog(Services(), false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The second constructor argument makes the list read-only: adding and deleting are disabled,
// while the year edit stays enabled because choosing a year changes no data.
TEST_F(Holidays, AReadOnlyListOnlyBrowses)
{
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_FALSE(Enabled(dialog, CHolidaysDlg::AddId));
        EXPECT_FALSE(Enabled(dialog, CHolidaysDlg::DeleteId));
        EXPECT_TRUE(Enabled(dialog, CHolidaysDlg::YearId));
        return int(IDOK);
    }});
    CHolidaysDlg dialog(Services(), true);
    dialog.DoModal();
}

} // namespace
