// The half-year schedule page as the host drives it, offscreen against its
// real templates: the period, the options and the print and HTML options
// loaded and saved, the period-per-page list, the name column width in
// either unit, and the check boxes a read-only user loses.

#include "ScheduleFixture.h"

#include <SchedulePeriodReports.h>

#include <Clock.h>
#include <DialogTestApplication.h>
#include <NumericEdits.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <ReportsApp.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;

namespace {

// Saves what the page shows as <name>.png into the folder
// VM_REPORT_TEST_IMAGES names; nothing without it.
void KeepImage(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("VM_REPORT_TEST_IMAGES");
    // An unset variable and an empty one both read as an empty string, so either one turns the
    // images off.
    if (folder.isEmpty())
        return;
    // The page is never shown here, so no layout pass has sized it; adjustSize gives it the size
    // its contents ask for before the grab. The result of the save is not checked, so a folder
    // that does not exist leaves the test's outcome unchanged.
    widget.adjustSize();
    widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// The users of the rights tables, each with the rights given: collaborator
// 9 is read-only everywhere, 7 restricted and writes Ann and Cid; and the
// notes and statistics check boxes each keeps.
struct RightsCase
{
    // Also picks the second argument of LogIn in LoggedIn: 1 for collaborator 9, 2 for any other.
    int collaborator;
    // The members of a JSON object without its braces, passed on to the fixture as written;
    // several are joined by commas, as in the last row.
    const char* rights;
    bool notes;
    bool statistics;
};
// Two tests share this table: one asks GetScheduleOptionRights directly, the other looks at the
// page's check boxes, so a new row is checked at both levels. The last row combines two
// restrictions that each cost collaborator 9 a box and expects 7 to keep both.
const RightsCase kRightsCases[] = {
    {9, "\"show_read_only_notes\": false", false, true},
    {9, "\"show_read_only_notes\": true", true, true},
    {9, "\"statistics_restriction\": 1", true, false},
    {9, "\"employee_master_data_visibility_restriction\": 1", true, false},
    {7, "\"show_read_only_notes\": false, \"statistics_restriction\": 1", true, true},
};

// The rights text goes into the schedule as well as to user 9, so both logins run under the rights
// of the case. The tests take the address of the environment's data, so the returned pointer has
// to be kept for as long as that address is in use.
std::unique_ptr<plan_test::CPlanTestEnvironment> LoggedIn(const RightsCase& c)
{
    plan_test::CFixtureSchedule schedule = schedule_test::Schedule(c.rights);
    schedule.User(2, 9, "read-only", c.rights);
    auto environment = std::make_unique<plan_test::CPlanTestEnvironment>(schedule);
    environment->LogIn(c.collaborator, c.collaborator == 9 ? 1 : 2);
    return environment;
}

// Every test starts with an application that knows the half-year report alone. Tests of other
// pages replace the registrars, reset the host, hand it the settings again and initialize an
// application of their own.
class SchedulePages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the host gets its settings after the reset, and the registrars are in
        // place before Init runs.
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        // Pages use centimetres unless a test says otherwise. The round trip test relies on this
        // when it expects a name column width of 300 with the metric flag set.
        m_settings.SetBool("DialogMetricSystem", true);
        GetPluginRegistrars() = {&RegisterReport<CReportScheduleHalfYearEntry>};
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    void TearDown() override
    {
        // The current resources and the registrars are global, while m_resources is destroyed with
        // the fixture right after this. Clearing both keeps a dangling pointer and a foreign
        // report list out of the next test.
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    // Creates the page the way the host does, through the registration record, and loads it from
    // the settings by message. Whatever a test wants loaded must therefore be stored before this
    // call. The caller deletes the page.
    CReportScheduleHalfYearDlg& OpenPage()
    {
        char16_t names[512];
        auto* page = static_cast<CReportScheduleHalfYearDlg*>(
            RegistrationRecord<CReportScheduleHalfYearEntry>().CreatePage(&m_parent, 0, 0, names));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(SendWindowMessage(page, WM_REPORT_PAGE_LOAD, 0, 0), 1);
        return *page;
    }
    void Save(QWidget& page)
    {
        // The page gets the address of this local as a message parameter, which works because
        // sending returns only after the message was handled. The tests judge a save by what the
        // settings hold afterwards.
        bool saved = false;
        // The exchange comes before the save: the tests change the controls alone, and their
        // values must have been taken over from there before the page writes its settings.
        SendWindowMessage(&page, WM_REPORT_PAGE_EXCHANGE, 1, 0);
        SendWindowMessage(&page, WM_REPORT_PAGE_SAVE, reinterpret_cast<std::uintptr_t>(&saved), 0);
    }
    // The fallback -99 is a number no test expects, so a missing value cannot pass for a stored
    // one. The two helpers below fall back to false and to an empty text.
    int Int(const char* key) { return m_settings.GetSetting(key, true)->GetInt(-99); }
    bool Bool(const char* key) { return m_settings.GetSetting(key, true)->GetBool(false); }
    std::u16string Text(const char* key) { return m_settings.GetSetting(key, true)->GetString(u""); }

    // Members are initialized in the order they are declared, and Qt needs its application before
    // any widget is constructed. This member must therefore stay above m_parent; its value is not
    // used.
    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    QWidget m_parent;
};

} // namespace

TEST_F(SchedulePages, PeriodIsLoadedAndSaved)
{
    struct Case
    {
        // Counts from 0, as does the list: 1 is the second half of the year.
        int storedHalf;
        int storedYear;
        int shownHalf;
        const char* shownYear;
    };
    const Case cases[] = {
        {1, 2023, 1, "2023"},
        {7, 2023, 0, "2023"},  // no such half: the first
        {0, 1200, 0, "1601"},  // the year kept in range
    };
    for (const Case& c : cases) {
        // The settings outlive each case and the save below overwrites both keys, so every case
        // stores both again.
        m_settings.SetInt("ReportScheduleHalfYearHalfYear", c.storedHalf);
        m_settings.SetInt("ReportScheduleHalfYearYear", c.storedYear);
        auto& page = OpenPage();
        EXPECT_EQ(page.Control<QComboBox>(1407)->currentIndex(), c.shownHalf) << c.storedHalf;
        EXPECT_EQ(page.Control<CIntEdit>(1033)->text().toStdString(), c.shownYear);
        // The fake resources answer with a text made of the resource number, so this checks which
        // text the second entry uses without depending on its wording.
        EXPECT_EQ(page.Control<QComboBox>(1407)->itemText(1), QStringLiteral("text 55951"));
        // The same input follows every case. The year 12345 is above the range and is saved as
        // 9999, which shows that the upper bound holds for typed years as the lower one, 1601,
        // does for stored ones.
        page.Control<QComboBox>(1407)->setCurrentIndex(1);
        page.Control<CIntEdit>(1033)->setText(QStringLiteral("12345"));
        Save(page);
        EXPECT_EQ(Int("ReportScheduleHalfYearHalfYear"), 1);
        EXPECT_EQ(Int("ReportScheduleHalfYearYear"), 9999);
        delete &page;
    }
}

TEST_F(SchedulePages, OptionsAndPrintAndHtmlOptionsRoundTrip)
{
    auto& page = OpenPage();
    KeepImage(page, "schedule-half-year-page");
    // Defaults of a page without stored values.
    ASSERT_NE(page.m_printerDlg, nullptr);
    ASSERT_NE(page.m_htmlDlg, nullptr);
    // The index of the orientation radio button is one below the stored code: index 1 is saved as
    // 2 further down.
    EXPECT_EQ(page.m_printerDlg->m_orientationIndex, 1);
    EXPECT_EQ(page.m_printerDlg->m_dateRangeIndex, 5); // one month
    EXPECT_EQ(page.m_printerDlg->m_dateRangeOptions.size(), 10u);
    EXPECT_EQ(page.m_htmlDlg->m_imageWidth, 1250);
    page.Control<QCheckBox>(1400)->setChecked(true);
    page.Control<QCheckBox>(1389)->setChecked(true);
    // Entry 4 of the built-in list is unit 5 with count 6, and it is saved as its length, "6w",
    // rather than as its index. Reordering the list thus leaves stored choices valid.
    page.m_printerDlg->Control<QComboBox>(1401)->setCurrentIndex(4); // six weeks
    page.m_printerDlg->Control<CDoubleEdit>(1182)->setText(QStringLiteral("8.5"));
    page.m_htmlDlg->Control<CIntEdit>(1399)->setText(QStringLiteral("100000")); // clamped to 4000
    Save(page);
    EXPECT_TRUE(Bool("ReportScheduleHalfYearHideEmptyEmployees"));
    EXPECT_TRUE(Bool("ReportScheduleHalfYearLegend"));
    EXPECT_FALSE(Bool("ReportScheduleHalfYearUtilization"));
    EXPECT_EQ(Int("ReportScheduleHalfYearPrinterOrientation"), 2);
    EXPECT_EQ(Text("ReportScheduleHalfYearPrinterDatePeriodPerPage"), u"6w");
    EXPECT_DOUBLE_EQ(m_settings.GetSetting("ReportScheduleHalfYearPrinterFontSize", true)->GetDouble(0), 8.5);
    // Nobody typed a width, so this is the default of 3 cm, saved in hundredths of the unit: 3.0 *
    // 100 = 300. The flag beside it records that the unit is centimetres.
    EXPECT_EQ(Int("ReportScheduleHalfYearPrinterRowHeaderWidth"), 300);
    EXPECT_TRUE(Bool("ReportScheduleHalfYearPrinterRowHeaderWidthMetricSystem"));
    EXPECT_EQ(Int("ReportScheduleHalfYearHtmlImageWidth"), 4000);
    delete &page;

    // A new page has nothing but the settings to load from, so the values it shows must have gone
    // through the save above.
    auto& again = OpenPage();
    EXPECT_TRUE(again.Control<QCheckBox>(1400)->isChecked());
    EXPECT_EQ(again.m_printerDlg->Control<QComboBox>(1401)->currentIndex(), 4);
    EXPECT_EQ(again.m_printerDlg->Control<CDoubleEdit>(1182)->text(), QStringLiteral("8.5"));
    delete &again;
}

TEST_F(SchedulePages, NameColumnWidthIsConvertedBetweenUnits)
{
    struct Case
    {
        // In hundredths of a centimetre or of an inch, depending on storedMetric.
        int stored;
        bool storedMetric;
        bool pageMetric;
        // In whole units of the page, not rounded: 300 stored as metric is 3.00 cm, which an inch
        // page shows as 3.0 / 2.54 = 1.1811.
        double shown;
        int saved; // in the page's unit, which is saved beside it
    };
    // The first two rows are one round trip: 3.00 cm becomes 1.1811 inches and is saved as 118,
    // then 1.18 inches become 2.9972 cm and are saved as 300. In the last two rows the units
    // agree, so the number must come back unchanged.
    const Case cases[] = {
        {300, true, false, 3.0 / 2.54, 118},
        {118, false, true, 1.18 * 2.54, 300}, // 299.72 rounds up
        {250, true, true, 2.5, 250},
        {250, false, false, 2.5, 250},
    };
    for (const Case& c : cases) {
        m_settings.SetInt("ReportScheduleHalfYearPrinterRowHeaderWidth", c.stored);
        m_settings.SetBool("ReportScheduleHalfYearPrinterRowHeaderWidthMetricSystem", c.storedMetric);
        m_settings.SetBool("DialogMetricSystem", c.pageMetric);
        auto& page = OpenPage();
        // The tolerance covers floating point error only. A width already rounded to hundredths,
        // 1.18 instead of 1.1811, would fail here.
        EXPECT_NEAR(page.m_printerDlg->m_rowHeaderWidth, c.shown, 1e-9) << c.stored << " " << c.storedMetric;
        Save(page);
        EXPECT_EQ(Int("ReportScheduleHalfYearPrinterRowHeaderWidth"), c.saved) << c.stored << " " << c.storedMetric;
        // Number and flag have to change together: 118 saved with the metric flag still set would
        // be read as 1.18 cm by the next load.
        EXPECT_EQ(Bool("ReportScheduleHalfYearPrinterRowHeaderWidthMetricSystem"), c.pageMetric)
            << c.stored << " " << c.storedMetric;
        delete &page;
    }
}

TEST_F(SchedulePages, HtmlNameColumnWidthIsBoundedByTheImageWidth)
{
    struct Case
    {
        int maxImageWidth; // 0: not configured
        const char* typed;
        int saved;
    };
    // The row without a configured limit must stay first, because the key is never removed: once a
    // case has stored 900, it applies to all that follow.
    const Case cases[] = {
        {0, "5000", 4000},   // the built-in largest image
        {900, "5000", 900},  // follows a configured largest image
        {900, "300", 300},
    };
    for (const Case& c : cases) {
        // The limit is stored before the page is opened, so the page finds it from the start.
        if (c.maxImageWidth > 0)
            m_settings.SetInt("ReportScheduleBaseHtmlDlgMaxImageWidth", c.maxImageWidth);
        auto& page = OpenPage();
        page.m_htmlDlg->Control<CIntEdit>(1186)->setText(QString::fromLatin1(c.typed));
        Save(page);
        EXPECT_EQ(Int("ReportScheduleHalfYearHtmlImageRowHeaderWidth"), c.saved) << c.maxImageWidth << " " << c.typed;
        delete &page;
    }
}

TEST(SchedulePeriodOptions, CustomOptionsOrTheBuiltInOnes)
{
    struct Case
    {
        const char16_t* custom;
        std::vector<std::pair<int, int>> expected; // (unit, count)
    };
    const Case cases[] = {
        {u"Fortnight,2w\uE000\"Month, one\",1m", {{5, 2}, {4, 1}}},
        {u"Fortnight,2w\uE000broken\uE000a,b,c", {{5, 2}}},           // bad rows are skipped
        {u"Fortnight,2w\uE000Month,1m,extra", {{5, 2}}},              // a third field spoils a row
        {u"one field\uE000a,b,1m", {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 6}, {4, 1}, {5, 4}, {5, 3}, {5, 2}, {5, 1}}},
        {u"", {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 6}, {4, 1}, {5, 4}, {5, 3}, {5, 2}, {5, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const SchedulePeriodOption& option : ReadSchedulePeriodOptions(c.custom))
            got.emplace_back(option.unit, option.count);
        EXPECT_EQ(got, c.expected);
    }
    // The quotes are removed from the label and the comma inside them is kept.
    EXPECT_EQ(ReadSchedulePeriodOptions(u"\"Month, one\",1m")[0].label, u"Month, one");

    // The built-in options, each under its own text (here without the
    // resources: a text's number, the counted ones their count).
    std::vector<std::u16string> labels;
    for (const SchedulePeriodOption& option : ReadSchedulePeriodOptions(u""))
        labels.push_back(option.label);
    // The order is that of the built-in list above. One month and one week have texts of their
    // own, #50254 and #50256, while two months and six, four, three and two weeks go through a
    // counted text and leave just their number here.
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"#50250", u"#50251", u"#50252", u"2", u"6", u"#50254", u"4",
                                                   u"3", u"2", u"#50256"}));
}

TEST(SchedulePageRights, ReadOnlyUsersLoseNotesAndStatisticsByTheirRights)
{
    for (const RightsCase& c : kRightsCases) {
        // Must live through the whole round, since the rights are read from its data.
        const auto environment = LoggedIn(c);
        const ScheduleOptionRights rights = GetScheduleOptionRights(&environment->data);
        EXPECT_EQ(rights.listNotes, c.notes) << c.collaborator << " " << c.rights;
        EXPECT_EQ(rights.statistics, c.statistics) << c.collaborator << " " << c.rights;
    }
    // With nobody logged in there is no read-only user to restrict, and the notes stay available.
    plan_test::CPlanTestEnvironment nobody(schedule_test::Schedule(""));
    nobody.LogOut();
    EXPECT_TRUE(GetScheduleOptionRights(&nobody.data).listNotes);
}

TEST_F(SchedulePages, MonthQuarterAndYearPagesShowTheirPeriods)
{
    // SetUp has already initialized m_app with the half-year report, so these three reports need a
    // second application, initialized after the list is replaced.
    GetPluginRegistrars() = {&RegisterReport<CReportScheduleMonthEntry>, &RegisterReport<CReportScheduleQuarterEntry>,
                             &RegisterReport<CReportScheduleYearEntry>};
    fake_host::Reset();
    fake_host::Host().settings = &m_settings;
    CReportsApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    char16_t names[512];
    // Counts from 0: 3 selects the fourth quarter.
    m_settings.SetInt("ReportScheduleQuarterQuarter", 3);
    auto* quarter = static_cast<CReportScheduleQuarterDlg*>(
        RegistrationRecord<CReportScheduleQuarterEntry>().CreatePage(&m_parent, 0, 0, names));
    ASSERT_NE(quarter, nullptr);
    SendWindowMessage(quarter, WM_REPORT_PAGE_LOAD, 0, 0);
    auto* quarters = quarter->Control<QComboBox>(1407);
    ASSERT_NE(quarters, nullptr);
    EXPECT_EQ(quarters->count(), 4);
    EXPECT_EQ(quarters->currentIndex(), 3);
    EXPECT_EQ(quarters->itemText(0), QStringLiteral("text 55970"));
    quarters->setCurrentIndex(1);
    Save(*quarter);
    EXPECT_EQ(Int("ReportScheduleQuarterQuarter"), 1);
    delete quarter;

    auto* month = static_cast<CReportScheduleMonthDlg*>(
        RegistrationRecord<CReportScheduleMonthEntry>().CreatePage(&m_parent, 0, 0, names));
    ASSERT_NE(month, nullptr);
    // This page gets no load message, so its twelve months must already have been filled in when
    // it was created.
    EXPECT_EQ(month->Control<QComboBox>(1407)->count(), 12);
    EXPECT_EQ(month->Control<QComboBox>(1407)->itemText(11), QStringLiteral("text 931"));
    delete month;

    m_settings.SetInt("ReportScheduleYearYear", 2019);
    auto* year = static_cast<CReportScheduleYearDlg*>(
        RegistrationRecord<CReportScheduleYearEntry>().CreatePage(&m_parent, 0, 0, names));
    ASSERT_NE(year, nullptr);
    SendWindowMessage(year, WM_REPORT_PAGE_LOAD, 0, 0);
    KeepImage(*year, "schedule-year-page");
    // A year page has no list of periods, so a lookup of that control gives null; saving must cope
    // with that and must not write a key for a period, as checked below.
    EXPECT_EQ(year->Control<QComboBox>(1407), nullptr);
    EXPECT_EQ(year->Control<CIntEdit>(1033)->text(), QStringLiteral("2019"));
    Save(*year);
    EXPECT_EQ(Int("ReportScheduleYearYear"), 2019);
    EXPECT_FALSE(m_settings.Exists("ReportScheduleYearQuarter", true));
    delete year;
}

TEST_F(SchedulePages, SpecialAndMiscPagesKeepTheirRanges)
{
    GetPluginRegistrars() = {&RegisterReport<CReportScheduleSpecialEntry>, &RegisterReport<CReportScheduleMiscEntry>};
    fake_host::Reset();
    fake_host::Host().settings = &m_settings;
    CReportsApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    char16_t names[512];

    // Nothing stored: the current month among the built-in ranges.
    auto* special = static_cast<CReportScheduleSpecialDlg*>(
        RegistrationRecord<CReportScheduleSpecialEntry>().CreatePage(&m_parent, 0, 0, names));
    ASSERT_NE(special, nullptr);
    SendWindowMessage(special, WM_REPORT_PAGE_LOAD, 0, 0);
    Save(*special);
    // The range is saved as a pair of expressions and not as dates, so it moves along with the
    // calendar.
    EXPECT_EQ(Text("ReportScheduleSpecialDynamicStartDate"), u"m");
    EXPECT_EQ(Text("ReportScheduleSpecialDynamicEndDate"), u"m+m-d");
    // The second save must replace the first. The expected start is taken from the page's own
    // list, so the test does not depend on which range comes first.
    special->Control<QComboBox>(1398)->setCurrentIndex(0);
    Save(*special);
    EXPECT_EQ(Text("ReportScheduleSpecialDynamicStartDate"), special->GetOption(0).first);
    delete special;

    // Dates are stored as whole day numbers, hence the conversion of what Day returns.
    m_settings.SetDate("ReportScheduleMiscStartDate", int(schedule_test::Day(2024, 3, 5)));
    m_settings.SetDate("ReportScheduleMiscEndDate", int(schedule_test::Day(2024, 3, 20)));
    auto* misc = static_cast<CReportScheduleMiscDlg*>(
        RegistrationRecord<CReportScheduleMiscEntry>().CreatePage(&m_parent, 0, 0, names));
    ASSERT_NE(misc, nullptr);
    SendWindowMessage(misc, WM_REPORT_PAGE_LOAD, 0, 0);
    KeepImage(*misc, "schedule-misc-page");
    auto* end = misc->Control<QDateEdit>(1065);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->date(), QDate(2024, 3, 20));
    // Only the end is changed, from 20 March to 2 April, so the save must write the new end and
    // leave the start at 5 March.
    end->setDate(QDate(2024, 4, 2));
    Save(*misc);
    EXPECT_EQ(m_settings.GetSetting("ReportScheduleMiscEndDate", true)->GetDate(0), int(schedule_test::Day(2024, 4, 2)));
    EXPECT_EQ(m_settings.GetSetting("ReportScheduleMiscStartDate", true)->GetDate(0),
              int(schedule_test::Day(2024, 3, 5)));
    delete misc;
}

// Each option stored alone comes back checked in its own box (the others
// clear) and is saved again under its own key.
TEST_F(SchedulePages, EachOptionIsLoadedIntoItsBoxAndSavedUnderItsKey)
{
    struct Option
    {
        const char* name;
        int control; // on the page, or on the print options with printOptions
        bool printOptions;
    };
    const Option options[] = {
        {"HideEmptyEmployees", 1400, false}, {"AnonymizeAbsences", 1367, false},
        {"Utilization", 1394, false},        {"Legend", 1389, false},
        {"ListNotes", 1393, false},          {"StatisticsTable", 1396, false},
        {"PrinterEnableMultiplePeriodsPerPage", 1395, true},
    };
    // Returns a string by value; the c_str() taken from it below is valid until the end of the
    // statement it is used in, so it must not be kept in a variable.
    const auto key = [](const Option& option) { return std::string("ReportScheduleHalfYear") + option.name; };
    for (const Option& on : options) {
        // All keys are written in every round, the false ones too, because the settings still hold
        // the values of the round before.
        for (const Option& option : options)
            m_settings.SetBool(key(option).c_str(), &option == &on);
        auto& page = OpenPage();
        for (const Option& option : options) {
            // The print options are a dialog of their own, so the control number has to be looked
            // up there. The casts give both branches of the conditional the same type.
            CDialog& dialog = option.printOptions ? static_cast<CDialog&>(*page.m_printerDlg) : static_cast<CDialog&>(page);
            ASSERT_NE(dialog.Control<QCheckBox>(option.control), nullptr) << option.name;
            EXPECT_EQ(dialog.Control<QCheckBox>(option.control)->isChecked(), &option == &on)
                << on.name << " stored, " << option.name << " shown";
        }
        // Every stored value is turned round before the save. If the page failed to write one of
        // the keys, or wrote it under another name, the opposite value would remain and the check
        // below would fail.
        for (const Option& option : options)
            m_settings.SetBool(key(option).c_str(), &option != &on);
        Save(page);
        for (const Option& option : options)
            EXPECT_EQ(Bool(key(option).c_str()), &option == &on) << on.name << " stored, " << option.name << " saved";
        delete &page;
    }
}

// The numbers of the print and HTML options as stored, shown and saved again.
TEST_F(SchedulePages, StoredNumbersAreShownAndSavedAgain)
{
    m_settings.SetDouble("ReportScheduleHalfYearPrinterFontSize", 10.5);
    m_settings.SetInt("ReportScheduleHalfYearHtmlImageWidth", 1400);
    m_settings.SetInt("ReportScheduleHalfYearHtmlImageRowHeaderWidth", 180);
    m_settings.SetDouble("ReportScheduleHalfYearHtmlImageFontSize", 8.5);
    auto& page = OpenPage();
    EXPECT_EQ(page.m_printerDlg->Control<CDoubleEdit>(1182)->text(), QStringLiteral("10.5"));
    EXPECT_EQ(page.m_htmlDlg->Control<CIntEdit>(1399)->text(), QStringLiteral("1400"));
    EXPECT_EQ(page.m_htmlDlg->Control<CIntEdit>(1186)->text(), QStringLiteral("180"));
    EXPECT_EQ(page.m_htmlDlg->Control<CDoubleEdit>(1403)->text(), QStringLiteral("8.5"));
    // With the keys gone, the values read after the save can come only from the page. Otherwise a
    // number the page never wrote would still be there from the setup and pass.
    m_settings.Remove("ReportScheduleHalfYearPrinterFontSize");
    m_settings.Remove("ReportScheduleHalfYearHtmlImageWidth");
    m_settings.Remove("ReportScheduleHalfYearHtmlImageRowHeaderWidth");
    m_settings.Remove("ReportScheduleHalfYearHtmlImageFontSize");
    Save(page);
    const auto real = [&](const char* key) { return m_settings.GetSetting(key, true)->GetDouble(0); };
    EXPECT_DOUBLE_EQ(real("ReportScheduleHalfYearPrinterFontSize"), 10.5);
    EXPECT_EQ(Int("ReportScheduleHalfYearHtmlImageWidth"), 1400);
    EXPECT_EQ(Int("ReportScheduleHalfYearHtmlImageRowHeaderWidth"), 180);
    EXPECT_DOUBLE_EQ(real("ReportScheduleHalfYearHtmlImageFontSize"), 8.5);
    delete &page;
}

TEST_F(SchedulePages, StoredOrientationIsShownAndSavedAgain)
{
    struct Case
    {
        // 0 works as the mark for nothing stored because the valid codes are 1 and 2.
        int stored; // 0: nothing stored
        int shown;  // the radio index
        int saved;
    };
    // The row that stores nothing must come first, as each save writes the key and nothing removes
    // it. For a valid code the shown index is the code less one: 1 shows 0, and 2 shows 1.
    const Case cases[] = {
        {0, 1, 2}, // landscape by default
        {1, 0, 1},
        {2, 1, 2},
        {7, 1, 2}, // no printer code: the default stays
    };
    for (const Case& c : cases) {
        if (c.stored != 0)
            m_settings.SetInt("ReportScheduleHalfYearPrinterOrientation", c.stored);
        auto& page = OpenPage();
        EXPECT_EQ(page.m_printerDlg->m_orientationIndex, c.shown) << c.stored;
        Save(page);
        EXPECT_EQ(Int("ReportScheduleHalfYearPrinterOrientation"), c.saved) << c.stored;
        delete &page;
    }
}

TEST_F(SchedulePages, StoredPeriodPerPageSelectsItsOption)
{
    struct Case
    {
        const char16_t* stored; // nullptr: nothing stored
        int shown;
        const char16_t* saved;
    };
    // The row that stores nothing must come first here too, since every save writes the key. Unit
    // and count both have to match: with the unit alone "2w" would stop at entry 4, six weeks,
    // instead of reaching entry 8. A text that matches no option is replaced by "1m" on the next
    // save.
    const Case cases[] = {
        {nullptr, 5, u"1m"},
        {u"6w", 4, u"6w"},
        {u"2w", 8, u"2w"},  // the unit alone names three options
        {u"3w", 7, u"3w"},
        {u"1y", 0, u"1y"},
        {u"5d", 5, u"1m"},  // a length no option has: one month stays
        {u"often", 5, u"1m"}, // no length
    };
    for (const Case& c : cases) {
        if (c.stored != nullptr)
            m_settings.SetString("ReportScheduleHalfYearPrinterDatePeriodPerPage", c.stored);
        auto& page = OpenPage();
        // Used only in the failure messages, which need a narrow text.
        const std::string name = c.stored != nullptr ? QString::fromStdU16String(c.stored).toStdString() : "none";
        EXPECT_EQ(page.m_printerDlg->Control<QComboBox>(1401)->currentIndex(), c.shown) << name;
        Save(page);
        EXPECT_EQ(Text("ReportScheduleHalfYearPrinterDatePeriodPerPage"), c.saved) << name;
        delete &page;
    }
    // No option chosen at all: one month per page is saved.
    auto& page = OpenPage();
    // An index of -1 leaves the combo box without a current entry, so the save has no option to
    // take the length from.
    page.m_printerDlg->Control<QComboBox>(1401)->setCurrentIndex(-1);
    Save(page);
    EXPECT_EQ(Text("ReportScheduleHalfYearPrinterDatePeriodPerPage"), u"1m");
    delete &page;
}

// A saved filter the filters do not know turns into no filter on load, and
// the next save writes that; a known one is saved by its id alone.
TEST_F(SchedulePages, SavedFilterChoiceIsKeptOnlyForAKnownFilter)
{
    m_settings.SetInt("ReportScheduleHalfYearFilterSelection", 3);
    m_settings.SetInt("ReportScheduleHalfYearSavedFilterID", 7);
    m_settings.SetString("ReportScheduleHalfYearSavedFilterName", u"Nights");
    // The page has been given no way to look up filter names yet, so filter 7 counts as unknown.
    auto& page = OpenPage();
    EXPECT_EQ(page.GetFilterChoice(), 0);
    Save(page);
    EXPECT_EQ(Int("ReportScheduleHalfYearFilterSelection"), 0);
    // Saving without a filter leaves the stored name alone; it is the save of a known filter below
    // that removes it.
    EXPECT_EQ(Text("ReportScheduleHalfYearSavedFilterName"), u"Nights");

    // The save above wrote 0, so the choice has to be stored again. The id is not, which means the
    // first save must have left it at 7.
    m_settings.SetInt("ReportScheduleHalfYearFilterSelection", 3);
    // The lookup belongs to this page object, so the test loads the same page a second time
    // instead of opening a new one.
    page.m_savedFilters.nameById = [](std::int32_t id) -> std::optional<std::u16string> {
        return id == 7 ? std::optional<std::u16string>(u"Nights") : std::nullopt;
    };
    EXPECT_EQ(SendWindowMessage(&page, WM_REPORT_PAGE_LOAD, 0, 0), 1);
    EXPECT_EQ(page.GetFilterChoice(), 3);
    EXPECT_EQ(page.GetSavedFilterId(), 7);
    Save(page);
    EXPECT_EQ(Int("ReportScheduleHalfYearFilterSelection"), 3);
    EXPECT_EQ(Int("ReportScheduleHalfYearSavedFilterID"), 7);
    EXPECT_FALSE(m_settings.Exists("ReportScheduleHalfYearSavedFilterName", true));
    delete &page;
}

// The page of a user who is read-only everywhere: a check box the user loses
// shows disabled and its stored choice stays as it was when the page saves;
// a user who may write some employees keeps and saves both.
TEST_F(SchedulePages, ChoicesOfDisabledCheckBoxesAreNotSaved)
{
    for (const RightsCase& c : kRightsCases) {
        const auto environment = LoggedIn(c);
        // Set before the page is opened, so that it finds the logged-in user, and cleared at the
        // end of each round because the environment is destroyed there.
        fake_host::Host().data = &environment->data;
        // Both choices are stored as true and then unchecked on the page, so a value that is still
        // true after the save was not written. In the first row the notes box is disabled and
        // stays true, while the statistics box is enabled and becomes false.
        m_settings.SetBool("ReportScheduleHalfYearListNotes", true);
        m_settings.SetBool("ReportScheduleHalfYearStatisticsTable", true);
        auto& page = OpenPage();
        EXPECT_EQ(page.Control<QCheckBox>(1393)->isEnabled(), c.notes) << c.collaborator << " " << c.rights;
        EXPECT_EQ(page.Control<QCheckBox>(1396)->isEnabled(), c.statistics) << c.collaborator << " " << c.rights;
        // Qt lets code change a disabled check box, so the page must decide by the enabled state
        // and not by whether the box still shows the stored choice.
        page.Control<QCheckBox>(1393)->setChecked(false);
        page.Control<QCheckBox>(1396)->setChecked(false);
        Save(page);
        EXPECT_EQ(Bool("ReportScheduleHalfYearListNotes"), !c.notes) << c.collaborator << " " << c.rights;
        EXPECT_EQ(Bool("ReportScheduleHalfYearStatisticsTable"), !c.statistics) << c.collaborator << " " << c.rights;
        delete &page;
        fake_host::Host().data = nullptr;
    }
}

// The keys a schedule report marks for the configuration file: its options
// and print and HTML options, not its filter nor its period.
TEST_F(SchedulePages, OptionsAreMarkedForTheConfigurationFile)
{
    // No page is opened in this test: the application alone has to mark the keys.
    m_app.OnSaveSettings(&m_settings);
    const std::string prefix = "ReportScheduleHalfYear";
    // Keys with the same prefix that are left out of the comparison; the set below lists the rest.
    const std::set<std::string> common{"Title", "EmptyTitle", "ExtraText", "ShowExtraText", "ShowExtraTextOnEachPage"};
    std::set<std::string> marked;
    for (const std::string& key : m_settings.GetKeysToSave())
        if (key.starts_with(prefix) && !common.count(key.substr(prefix.size())))
            marked.insert(key.substr(prefix.size()));
    // The sets must be equal, so a filter or period key that gets marked fails the test just as a
    // missing option does. A new saved option has to be added here.
    EXPECT_EQ(marked, (std::set<std::string>{"HideEmptyEmployees", "AnonymizeAbsences", "Utilization", "Legend",
                                             "ListNotes", "StatisticsTable", "PrinterOrientation", "PrinterFontSize",
                                             "PrinterRowHeaderWidth", "PrinterRowHeaderWidthMetricSystem",
                                             "PrinterDatePeriodPerPage", "PrinterEnableMultiplePeriodsPerPage",
                                             "HtmlImageWidth", "HtmlImageRowHeaderWidth", "HtmlImageFontSize"}));
}

// Each period page shows the stored period, or without one the period and the
// year that hold today, and saves what it shows.
TEST_F(SchedulePages, PeriodPagesShowTheStoredPeriodOrTodays)
{
    GetPluginRegistrars() = {&RegisterReport<CReportScheduleMonthEntry>, &RegisterReport<CReportScheduleQuarterEntry>,
                             &RegisterReport<CReportScheduleHalfYearEntry>};
    fake_host::Reset();
    fake_host::Host().settings = &m_settings;
    CReportsApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    // Must exist before the pages are loaded. 14 August 2025 gives, counted from 0, month 7,
    // quarter 2 and half-year 1.
    const qmt_clock::CFixedClock clock(2025, 8, 14);
    using Record = ReportRegistration& (*)();
    // Each report has its own instance of the function template; a common pointer type lets one
    // table and one loop serve all three.
    const Record month = &RegistrationRecord<CReportScheduleMonthEntry>;
    const Record quarter = &RegistrationRecord<CReportScheduleQuarterEntry>;
    const Record halfYear = &RegistrationRecord<CReportScheduleHalfYearEntry>;
    struct Case
    {
        const char* member;
        Record record;
        // Nothing stored is -1 and not 0, because 0 is a valid first period and has rows of its
        // own.
        int stored; // -1: nothing stored
        int shown;
    };
    const Case cases[] = {
        {"Month", month, -1, 7},       {"Month", month, 10, 10},    {"Month", month, 0, 0},
        {"Quarter", quarter, -1, 2},   {"Quarter", quarter, 3, 3},  {"HalfYear", halfYear, -1, 1},
        {"HalfYear", halfYear, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string prefix = std::string("ReportSchedule") + c.member;
        // The member name appears twice in the key, once for the report and once for the value:
        // "ReportScheduleMonthMonth".
        const std::string indexKey = prefix + c.member;
        const std::string yearKey = prefix + "Year";
        // Every save writes both keys, so they are removed first; otherwise a row with nothing
        // stored would load the period of the row before it.
        m_settings.Remove(indexKey.c_str());
        m_settings.Remove(yearKey.c_str());
        if (c.stored >= 0) {
            m_settings.SetInt(indexKey.c_str(), c.stored);
            m_settings.SetInt(yearKey.c_str(), 2021);
        }
        char16_t names[512];
        // The three dialogs differ, so the page is handled through their common base class.
        auto* page = static_cast<CReportSchedulePeriodDlg*>(c.record().CreatePage(&m_parent, 0, 0, names));
        ASSERT_NE(page, nullptr) << c.member;
        SendWindowMessage(page, WM_REPORT_PAGE_LOAD, 0, 0);
        EXPECT_EQ(page->Control<QComboBox>(1407)->currentIndex(), c.shown) << c.member << " " << c.stored;
        // A stored period comes with the year 2021, which differs from the clock's 2025, so a mix
        // of the stored period and today's year would show.
        const std::string year = c.stored >= 0 ? "2021" : "2025";
        EXPECT_EQ(page->Control<CIntEdit>(1033)->text().toStdString(), year) << c.member << " " << c.stored;
        Save(*page);
        EXPECT_EQ(Int(indexKey.c_str()), c.shown) << c.member << " " << c.stored;
        EXPECT_EQ(Int(yearKey.c_str()), std::stoi(year)) << c.member << " " << c.stored;
        delete page;
    }
}
