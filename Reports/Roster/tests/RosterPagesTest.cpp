// The roster settings pages against their templates, as the host drives
// them: the row-header width in the dialog's unit, the print options, the
// dates and the dynamic range kept or replaced.

#include "ReportsApp.h"
#include "RosterFixture.h"
#include "RosterReports.h"

#include <DateTimeEdits.h>
#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <LocaleInfo.h>
#include <NumericEdits.h>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <ReportTestKit.h>
#include <ReportPageTestKit.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;
using report_test::KeepImage;

namespace {

class RosterPages : public report_tests::CReportPageTest
{
protected:
    void SetUp() override { Start({&RegisterReport<CReportRosterMiscEntry>, &RegisterReport<CReportRosterSpecialEntry>}); }
};

} // namespace

TEST(RosterRowHeaderWidth, ConvertsBetweenUnitsAndRounds)
{
    EXPECT_NEAR(RowHeaderWidthForDialog(300, true, false), 3.0 / 2.54, 1e-9);
    EXPECT_NEAR(RowHeaderWidthForDialog(118, false, true), 1.18 * 2.54, 1e-9);
    EXPECT_DOUBLE_EQ(RowHeaderWidthForDialog(250, true, true), 2.5);
    EXPECT_EQ(StoredRowHeaderWidth(3.0 / 2.54), 118);
    EXPECT_EQ(StoredRowHeaderWidth(1.125), 113); // half away from zero
    EXPECT_EQ(StoredRowHeaderWidth(-1.125), -113);
}

TEST_F(RosterPages, PrintOptionsAreLoadedInTheDialogsUnitAndSaved)
{
    m_settings.SetBool("DialogMetricSystem", false);
    m_settings.SetInt("ReportRosterMiscPrinterRowHeaderWidth", 300);
    m_settings.SetBool("ReportRosterMiscPrinterRowHeaderWidthMetricSystem", true);
    m_settings.SetInt("ReportRosterMiscPrinterOrientation", 1);
    m_settings.SetInt("ReportRosterMiscPrinterDaysPerPage", 14);
    auto& page = OpenPage<CReportRosterMiscEntry>();
    KeepImage(page, "roster-misc-page");
    CReportRosterBasePrinterDlg* printer = page.GetPrinterDlg();
    ASSERT_NE(printer, nullptr);
    EXPECT_NEAR(printer->m_rowHeaderWidth, 1.1811, 1e-4);
    EXPECT_TRUE(printer->findChild<QRadioButton*>("id1011")->isChecked());
    EXPECT_EQ(printer->Control<CIntEdit>(1186)->text(), QStringLiteral("14"));
    Save(page);
    EXPECT_EQ(Int("ReportRosterMiscPrinterRowHeaderWidth"), 118);
    EXPECT_EQ(Int("ReportRosterMiscPrinterRowHeaderWidthMetricSystem"), 0);
    EXPECT_EQ(Int("ReportRosterMiscPrinterOrientation"), 1);
    EXPECT_EQ(Int("ReportRosterMiscPrinterDaysPerPage"), 14);
    EXPECT_EQ(Int("ReportRosterMiscFilterSelection"), 0);
}

TEST_F(RosterPages, NoStoredWidthKeepsTheDefaultAndTheKeyAbsentUntilSaved)
{
    m_settings.SetBool("DialogMetricSystem", true);
    auto& page = OpenPage<CReportRosterMiscEntry>();
    EXPECT_DOUBLE_EQ(page.GetPrinterDlg()->m_rowHeaderWidth, 3.0);
    EXPECT_FALSE(m_settings.GetSetting("ReportRosterMiscPrinterRowHeaderWidth", true)->Exists());
    Save(page);
    EXPECT_EQ(Int("ReportRosterMiscPrinterRowHeaderWidth"), 300);
}

TEST_F(RosterPages, DynamicRangeNotOfferedShowsTheMonthAndIsReplacedOnSave)
{
    m_settings.SetString("ReportRosterSpecialDynamicStartDate", u"w+3d");
    m_settings.SetString("ReportRosterSpecialDynamicEndDate", u"w+9d");
    auto& page = OpenPage<CReportRosterSpecialEntry>();
    KeepImage(page, "roster-special-page");
    auto* combo = page.Control<QComboBox>(1398);
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(page.m_rangeIndex, 0);
    const auto shown = page.m_ranges.GetOption(page.m_rangeIndex);
    Save(page);
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportRosterSpecialDynamicStartDate", true)->GetString(u"")),
              shown.first);
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportRosterSpecialDynamicEndDate", true)->GetString(u"")),
              shown.second);
}

// Each spin of the print options is bound to its own edit.
TEST_F(RosterPages, EachPrintOptionSpinIsBoundToItsEdit)
{
    auto& page = OpenPage<CReportRosterMiscEntry>();
    CReportRosterBasePrinterDlg* printer = page.GetPrinterDlg();
    ASSERT_NE(printer, nullptr);
    const struct
    {
        int spin, edit;
    } pairs[] = {{1184, 1182}, {1185, 1183}, {1187, 1186}};
    for (const auto& pair : pairs) {
        auto* spin = printer->Control<CCustomSpinButtonCtrl>(pair.spin);
        ASSERT_NE(spin, nullptr) << pair.spin;
        EXPECT_EQ(spin->GetBuddy(), printer->GetDlgItem(pair.edit)) << pair.spin;
    }
}

// Without a stored unit the user's locale decides: inches where it measures
// in US units, centimetres elsewhere.
TEST_F(RosterPages, WithoutAStoredUnitTheLocaleDecides)
{
    const bool metric = GetDefaultLocaleInfo(LOCALE_IMEASURE) != u"1";
    auto& page = OpenPage<CReportRosterMiscEntry>();
    EXPECT_EQ(page.GetPrinterDlg()->m_metric, metric);
    EXPECT_DOUBLE_EQ(page.GetPrinterDlg()->m_rowHeaderWidth, metric ? 3.0 : 3.0 / 2.54);
}

// The free range's two dates stay a period: a start moved past the end
// takes the end along, an end moved before the start takes the start.
TEST_F(RosterPages, MovingOneDatePastTheOtherMovesTheOtherAlong)
{
    m_settings.SetDate("ReportRosterMiscStartDate", int(plan_test::Day(2024, 3, 5)));
    m_settings.SetDate("ReportRosterMiscEndDate", int(plan_test::Day(2024, 3, 20)));
    auto& page = OpenPage<CReportRosterMiscEntry>();
    auto* start = page.Control<CDateEdit>(1062);
    auto* end = page.Control<CDateEdit>(1065);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    start->SetDate(plan_test::Day(2024, 4, 2));
    EXPECT_EQ(end->GetDate(), plan_test::Day(2024, 4, 2));
    end->SetDate(plan_test::Day(2024, 3, 1));
    EXPECT_EQ(start->GetDate(), plan_test::Day(2024, 3, 1));
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportRosterMiscStartDate", true)->GetDate(0), int(plan_test::Day(2024, 3, 1)));
    EXPECT_EQ(m_settings.GetSetting("ReportRosterMiscEndDate", true)->GetDate(0), int(plan_test::Day(2024, 3, 1)));
}

// A stored range the page offers is shown as its option and saved again.
TEST_F(RosterPages, AnOfferedDynamicRangeIsShownAsItsOption)
{
    auto& probe = OpenPage<CReportRosterSpecialEntry>();
    ASSERT_GE(probe.m_ranges.GetOptions().size(), 3u);
    const int index = static_cast<int>(probe.m_ranges.GetOptions().size()) - 1;
    const auto option = probe.m_ranges.GetOption(index);
    m_settings.SetString("ReportRosterSpecialDynamicStartDate", option.first.c_str());
    m_settings.SetString("ReportRosterSpecialDynamicEndDate", option.second.c_str());
    auto& page = OpenPage<CReportRosterSpecialEntry>();
    EXPECT_EQ(page.m_rangeIndex, index);
    Save(page);
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportRosterSpecialDynamicStartDate", true)->GetString(u"")),
              option.first);
}

// The font size keeps its fraction and the periods-sharing switch comes
// back as stored, both ways.
TEST_F(RosterPages, FontSizeAndSharedPagesRoundTrip)
{
    for (bool shared : {true, false}) {
        m_settings.SetDouble("ReportRosterMiscPrinterFontSize", 10.5);
        m_settings.SetBool("ReportRosterMiscPrinterEnableMultiplePeriodsPerPage", shared);
        auto& page = OpenPage<CReportRosterMiscEntry>();
        EXPECT_DOUBLE_EQ(page.GetPrinterDlg()->m_fontSize, 10.5);
        EXPECT_EQ(page.GetPrinterDlg()->m_multiplePeriodsPerPage, shared);
        EXPECT_EQ(page.GetPrinterDlg()->Control<QCheckBox>(1395)->isChecked(), shared);
        m_settings.SetDouble("ReportRosterMiscPrinterFontSize", 7.0);
        m_settings.SetBool("ReportRosterMiscPrinterEnableMultiplePeriodsPerPage", !shared);
        Save(page);
        EXPECT_DOUBLE_EQ(m_settings.GetSetting("ReportRosterMiscPrinterFontSize", true)->GetDouble(0), 10.5);
        EXPECT_EQ(Int("ReportRosterMiscPrinterEnableMultiplePeriodsPerPage"), shared ? 1 : 0);
    }
}

// A saved filter that is no more (no id, no name the service knows) turns
// the choice into no filter, and the next save says so.
TEST_F(RosterPages, AnUnknownSavedFilterBecomesNoFilter)
{
    m_settings.SetInt("ReportRosterMiscFilterSelection", 3);
    m_settings.SetInt("ReportRosterMiscSavedFilterID", 77);
    auto& page = OpenPage<CReportRosterMiscEntry>();
    Save(page);
    EXPECT_EQ(Int("ReportRosterMiscFilterSelection"), 0);
}

// The notes option is offered only to a user who may see some notes; for
// one who may not, saving leaves the stored choice alone.
TEST_F(RosterPages, TheNotesOptionFollowsTheUsersRightToSeeNotes)
{
    struct Case
    {
        const char* what;
        const char* rights; // the current user's permit
        const char* extra;
        bool enabled;
    } cases[] = {
        {"full rights", "full", "", true},
        {"read-only, sees read-only notes", "read-only", "\"show_read_only_notes\": true", true},
        {"read-only, sees no notes", "read-only", "\"show_read_only_notes\": false", false},
    };
    for (const Case& c : cases) {
        plan_test::CFixtureSchedule schedule = roster_test::RosterSchedule();
        schedule.User(1, 40, c.rights, c.extra);
        roster_test::RosterEnvironment environment(std::move(schedule));
        fake_host::Host().data = &environment.env.data;
        m_settings.SetBool("ReportRosterMiscListNotes", false);
        auto& page = OpenPage<CReportRosterMiscEntry>();
        QWidget* check = page.GetDlgItem(1393);
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->isEnabled(), c.enabled) << c.what;
        page.m_listNotes = true;
        page.UpdateDataAll(false);
        Save(page);
        EXPECT_EQ(Int("ReportRosterMiscListNotes"), c.enabled ? 1 : 0) << c.what;
        fake_host::Host().data = nullptr;
    }
}

// The roster keys kept in the configuration file: the print options and
// the notes choice, never the filter nor the range.
TEST(RosterSavedKeys, ThePrintOptionsAndTheNotesChoiceAreKept)
{
    for (const std::string prefix : {"ReportRosterMisc", "ReportRosterSpecial"}) {
        CSettings settings;
        CReportRosterBase::AddRosterReportSettingKeys(settings, prefix);
        std::set<std::string> expected;
        for (const char* name : {"PrinterOrientation", "ListNotes", "PrinterFontSize", "PrinterRowHeaderWidth",
                                 "PrinterRowHeaderWidthMetricSystem", "PrinterDaysPerPage",
                                 "PrinterEnableMultiplePeriodsPerPage"})
            expected.insert(prefix + name);
        std::set<std::string> marked;
        for (const std::string& key : settings.GetKeysToSave())
            marked.insert(key);
        EXPECT_EQ(marked, expected) << prefix;
    }
}
