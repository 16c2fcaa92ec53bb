// The calendar report's settings page against its templates, as the host
// drives it: year, leave option, printer and image options.

#include "CalendarReports.h"
#include "ReportsApp.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <NumericEdits.h>
#include <QCheckBox>
#include <QRadioButton>
#include <ReportTestKit.h>
#include <ReportPageTestKit.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;
using report_test::KeepImage;

namespace {

// The page tests share one pattern: put values into m_settings, open the page so that it loads
// them, change controls, call Save and read the settings back through Int. Values have to be
// stored before OpenPage, because the controls are filled from them by the time it returns.
class CalendarPage : public report_tests::CReportPageTest
{
protected:
    // The calendar report's entry is the only one handed to Start, and it is the page type that
    // the OpenPage calls here ask for.
    void SetUp() override { Start({&RegisterReport<CReportCalendarEntry>}); }
};

} // namespace

TEST_F(CalendarPage, HiddenLeaveOptionKeepsTheStoredValue)
{
    // Only the leave value is stored, not the option that shows its check box, so the box is
    // expected to be hidden.
    m_settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    auto& page = OpenPage<CReportCalendarEntry>();
    KeepImage(page, "calendar-page");
    EXPECT_FALSE(page.Control<QCheckBox>(1368)->isVisibleTo(&page));
    // The hidden box now disagrees with the stored value. If saving took the box's state, the
    // setting would become 0 and the last check would fail.
    page.Control<QCheckBox>(1368)->setChecked(false);
    Save(page);
    EXPECT_EQ(Int("ReportCalendarListLeaveEntitlements"), 1);
}

TEST_F(CalendarPage, ShownLeaveOptionIsSaved)
{
    // This option makes the box visible. The test stores no leave value itself and leaves that to
    // the ticked box.
    m_settings.SetBool("ReportCalendarDlgShowOptionLeaveEntitlements", true);
    auto& page = OpenPage<CReportCalendarEntry>();
    EXPECT_TRUE(page.Control<QCheckBox>(1368)->isVisibleTo(&page));
    page.Control<QCheckBox>(1368)->setChecked(true);
    Save(page);
    EXPECT_EQ(Int("ReportCalendarListLeaveEntitlements"), 1);
}

// A page of nothing stored keeps the calendar report's own title (the one its
// outputs show) and saves it.
TEST_F(CalendarPage, NothingStoredKeepsTheReportsOwnTitle)
{
    auto& page = OpenPage<CReportCalendarEntry>();
    Save(page);
    setting_kinds::CTestsOwnReads own;
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportCalendarTitle", true)->GetString(u"")), u"text 55701");
}

TEST_F(CalendarPage, YearIsKeptInRangeAndEmptyMeansThisYear)
{
    DayNumber first = 0, last = 0;
    // The expected year comes from the report's own current year range, so the cases with an empty
    // edit hold in whichever year the test runs.
    CReportBase::GetCurrentYearRange(first, last);
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(first, month, day, year);
    struct Case
    {
        // Typed 1500 is raised to 1601, while 2031 is in range and stays. An empty edit gives the
        // current year even when 2030 is stored.
        QString typed;
        int saved;
        int stored = 0; // 0: nothing stored
    } cases[] = {{QStringLiteral("1500"), 1601},
                 {QStringLiteral("2031"), 2031},
                 {QString(), int(year)},
                 {QString(), int(year), 2030}};
    for (const Case& c : cases) {
        // Nothing removes the year between passes, so a case with 0 here starts from what the
        // earlier saves left.
        if (c.stored != 0)
            m_settings.SetInt("ReportCalendarYear", c.stored);
        auto& page = OpenPage<CReportCalendarEntry>();
        page.Control<CIntEdit>(1033)->setText(c.typed);
        if (c.typed.isEmpty()) {
            // The host's exchange alone reads an emptied edit as this year.
            SendWindowMessage(&page, WM_REPORT_PAGE_EXCHANGE, 1, 0);
            // Checked before Save, so the current year is seen to come from the exchange message
            // and not from the saving step.
            EXPECT_EQ(page.m_year, c.saved) << c.stored;
        }
        Save(page);
        EXPECT_EQ(Int("ReportCalendarYear"), c.saved) << c.typed.toStdString();
    }
}

TEST_F(CalendarPage, PrinterAndImageOptionsAreLoadedAndSaved)
{
    m_settings.SetInt("ReportCalendarPrinterOrientation", 1);
    m_settings.SetBool("ReportCalendarPrinterCalendarFixedRatio", false);
    m_settings.SetInt("ReportCalendarHtmlCalendarImageWidth", 800);
    auto& page = OpenPage<CReportCalendarEntry>();
    // The two sub-dialogs are dereferenced below, so a missing one has to end the test here
    // instead of crashing it.
    ASSERT_NE(page.GetPrinterDlg(), nullptr);
    ASSERT_NE(page.GetHtmlDlg(), nullptr);
    // A stored orientation of 1 corresponds to the radio button named id1011.
    EXPECT_TRUE(page.GetPrinterDlg()->findChild<QRadioButton*>("id1011")->isChecked());
    EXPECT_FALSE(page.GetPrinterDlg()->Control<QCheckBox>(1390)->isChecked());
    EXPECT_EQ(page.GetHtmlDlg()->Control<CIntEdit>(1391)->text(), QStringLiteral("800"));
    // No height was stored, so 350 is the value the page supplies by itself, next to the stored
    // width of 800.
    EXPECT_EQ(page.GetHtmlDlg()->Control<CIntEdit>(1393)->text(), QStringLiteral("350"));
    // The height is the one control changed. The other three settings must come through loading
    // and saving unaltered, while 5 is raised to 100.
    page.GetHtmlDlg()->Control<CIntEdit>(1393)->setText(QStringLiteral("5"));
    Save(page);
    EXPECT_EQ(Int("ReportCalendarPrinterOrientation"), 1);
    EXPECT_EQ(Int("ReportCalendarPrinterCalendarFixedRatio"), 0);
    EXPECT_EQ(Int("ReportCalendarHtmlCalendarImageWidth"), 800);
    EXPECT_EQ(Int("ReportCalendarHtmlCalendarImageHeight"), 100); // the edit's lower bound
}

// The leave option is shown and on; a read-only user with one of the three
// restrictions finds it disabled, and saving keeps the stored value.
TEST_F(CalendarPage, ReadOnlyRestrictedUserCannotSwitchTheLeaveValues)
{
    // It takes both a read-only permission and a restriction that is set to disable the box: the
    // first row has the restriction at 0, and the last has it set but with write access, and both
    // stay enabled.
    struct Case
    {
        const char* permissions;
        const char* restriction;
        bool enabled;
    } cases[] = {
        {"read-only", "\"statistics_restriction\": 0", true},
        {"read-only", "\"statistics_restriction\": 1", false},
        {"read-only", "\"employee_master_data_visibility_restriction\": 1", false},
        {"read-only", "\"read_only_absences_display\": 1", false},
        {"read-and-write", "\"statistics_restriction\": 1", true},
    };
    for (const Case& c : cases) {
        // The schedule and environment are rebuilt in each pass, because the user's restriction
        // and access rights are part of the schedule's data.
        plan_test::CFixtureSchedule schedule;
        schedule.Group(1, "All").Employee(1, "Ash", "Alex");
        schedule.User(1, 40, "restricted", c.restriction).EmployeeAccess(1, 40, 1, c.permissions);
        plan_test::CPlanTestEnvironment environment(schedule);
        environment.LogIn(40);
        // The host gets a plain pointer into this pass's environment. It has to be set after the
        // login and before the page opens, so that the page sees the restricted user.
        fake_host::Host().data = &environment.data;
        m_settings.SetBool("ReportCalendarDlgShowOptionLeaveEntitlements", true);
        // Stored as off and ticked later, so the saved value tells whether the box was taken over:
        // 1 when enabled, 0 when not.
        m_settings.SetBool("ReportCalendarListLeaveEntitlements", false);
        auto& page = OpenPage<CReportCalendarEntry>();
        EXPECT_EQ(page.Control<QCheckBox>(1368)->isEnabled(), c.enabled) << c.permissions << " " << c.restriction;
        // Qt lets code tick a disabled check box, so the box does change here and it is up to
        // saving to ignore it.
        page.Control<QCheckBox>(1368)->setChecked(true);
        Save(page);
        EXPECT_EQ(Int("ReportCalendarListLeaveEntitlements"), c.enabled ? 1 : 0)
            << c.permissions << " " << c.restriction;
        // The environment is destroyed at the end of the pass, so the host's pointer is cleared
        // first and does not dangle.
        fake_host::Host().data = nullptr;
    }
}

// The options load into their check boxes and save from them; a saved
// filter the host does not know falls back to no filter.
TEST_F(CalendarPage, OptionsAndFilterChoiceAreLoadedAndSaved)
{
    struct Case
    {
        bool anonymize, legend;
        int filterSelection, savedFilterId;
        // The selection expected after saving. It equals the loaded one except in the third row,
        // where selection 3 refers to saved filter 5, which the host does not know, and becomes 0.
        int savedSelection;
    } cases[] = {
        {true, false, 1, 0, 1},
        {false, true, 2, 0, 2},
        {true, true, 3, 5, 0},
        {false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_settings.SetBool("ReportCalendarAnonymizeAbsences", c.anonymize);
        m_settings.SetBool("ReportCalendarLegend", c.legend);
        m_settings.SetInt("ReportCalendarFilterSelection", c.filterSelection);
        m_settings.SetInt("ReportCalendarSavedFilterID", c.savedFilterId);
        auto& page = OpenPage<CReportCalendarEntry>();
        EXPECT_EQ(page.Control<QCheckBox>(1367)->isChecked(), c.anonymize) << c.filterSelection;
        EXPECT_EQ(page.Control<QCheckBox>(1389)->isChecked(), c.legend) << c.filterSelection;
        // The loaded values are removed before saving. Otherwise the checks below would pass on
        // the values stored above, even if Save wrote nothing.
        m_settings.Remove("ReportCalendarAnonymizeAbsences");
        m_settings.Remove("ReportCalendarLegend");
        m_settings.Remove("ReportCalendarFilterSelection");
        Save(page);
        EXPECT_EQ(Int("ReportCalendarAnonymizeAbsences"), c.anonymize ? 1 : 0) << c.filterSelection;
        EXPECT_EQ(Int("ReportCalendarLegend"), c.legend ? 1 : 0) << c.filterSelection;
        EXPECT_EQ(Int("ReportCalendarFilterSelection"), c.savedSelection) << c.filterSelection;
    }
}

// The options are kept for the next start; the year and the filter last
// only until the program ends.
TEST_F(CalendarPage, OptionsAreMarkedForSavingButNotTheYearOrFilter)
{
    // A separate settings object, so that the set of keys holds just what the two marking calls
    // add.
    CSettings settings;
    AddCommonReportSettingKeys(settings, "ReportCalendar");
    CReportCalendarEntry::MarkSettingKeys(settings);
    const std::set<std::string>& keys = settings.GetKeysToSave();
    // Names are compared with the report's prefix in front, so "Year" is looked up as
    // "ReportCalendarYear".
    const auto marked = [&keys](const std::string& name) { return keys.count("ReportCalendar" + name) == 1; };
    for (const char* name : {"AnonymizeAbsences", "ListLeaveEntitlements", "Legend", "PrinterOrientation",
                             "PrinterCalendarFixedRatio", "HtmlCalendarImageWidth", "HtmlCalendarImageHeight",
                             "Title", "ShowExtraText"})
        EXPECT_TRUE(marked(name)) << name;
    for (const char* name : {"Year", "FilterSelection", "SavedFilterID", "SavedFilterName"})
        EXPECT_FALSE(marked(name)) << name;
}
